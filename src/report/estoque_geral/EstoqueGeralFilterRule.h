#pragma once

#include "report/estoque_geral/EstoqueGeralBreaks.h"
#include "report/estoque_geral/EstoqueGeralFilter.h"

#include <QStringList>

class Query;

// The one rule that applies a run's filters to a statement of report EST03.
// Every statement (a break's summary, its label list and the list of its
// addressed labels) goes through it; what sets them apart is named here.
struct EstoqueGeralFilterRule
{
    // Summaries: the order blocks (by code or by description).
    bool order = false;
    // The summary of a break ordered by expiry within the product.
    bool validityOrder = false;
    // A label list that leaves the addressed labels to their own list when
    // the user asks for it (P_QUEBRA_ENDERECAMENTO).
    bool splitAddressed = false;
    // The chamber-and-address summary: the address blocks and the report kind.
    bool address = false;
    // A label list: what it takes from its group's row (the master).
    bool fromGroup = false;
    EstoqueGeralDetailRules group;
};

namespace estoque_geral
{
// The optional blocks of the statements, all switched off before a rule
// switches on those of the filters that are set.
const QStringList &filterBlocks();

// The rule of a statement that a break runs; throws std::logic_error for a
// statement the break does not run.
EstoqueGeralFilterRule ruleOf(const EstoqueGeralBreakRow &row, const QString &statement);

// Switches the blocks of q for the run's filters and gives every parameter q
// names its value. master: the group's statement, positioned on the group's
// row (label lists only).
void applyFilters(Query &q, const EstoqueGeralRunValues &run, const EstoqueGeralFilterRule &rule,
                  const Query *master = nullptr);
}
