#pragma once

#include <QString>
#include <QVariant>

class Query;

// The rows of a statement as CSV: a header line of column names, then one
// line per row. Dates (columns named DATA..., VALIDADE...) print dd/mm/yyyy,
// numbers with a dot as decimal separator and no thousands separator, texts
// quoted when they hold a comma, a quote or a line break.
namespace EstoqueGeralCsv
{
QString write(const Query &q);
// One value as write() prints it in a column of that name.
QString field(const QString &column, const QVariant &value);
bool isDateColumn(const QString &column);
}
