#pragma once

#include <QString>
#include <array>

// The sixteen breaks of report EST03 (the items of cmbQuebra, in order) and
// what each one runs and prints: one row per break, the only place where a
// break's statements, layouts and header roles are written down.

enum class EstoqueGeralBreak : int {
    Linha = 0,             // por Linha de Produto
    Contrato = 1,          // por Contrato
    DataProducao = 2,      // por Data de Produção
    DataEmbalagem = 3,     // por Data de Embalagem e Data de Produção
    Produto = 4,           // por Produto e Data de Produção
    Camara = 5,            // por Câmara
    Rastreabilidade = 6,   // por Código de Rastreabilidade
    ProdutoValidade = 7,   // por Produto, Data de Produção e Validade
    ProdutoSif = 8,        // por Produto, Data de Produção e SIF
    FamiliaGrupo = 9,      // por Família e Grupo
    TipoConservacao = 10,  // por Tipo Conversão
    ClassificacaoAbate = 11,   // por Classificação Abate
    Nomenclatura = 12,     // por Nomenclatura e Linha de Produto
    LoteSeparacao = 13,    // por Lote Separação
    CamaraEndereco = 14,   // por Camara e Endereço
    Almoxarifado = 15,     // por Almoxarifado
};

constexpr int kEstoqueGeralBreakCount = 16;

// Where a label list takes the product line from.
enum class EstoqueGeralLineFrom {
    Master,   // the group's row
    Form,     // the line the user chose
    None,     // no line: the group's warehouse instead
};

// What a label list (the detail statement of a group and its addressed
// twin) takes from its group's row instead of the window's filters.
struct EstoqueGeralDetailRules
{
    EstoqueGeralLineFrom line = EstoqueGeralLineFrom::Master;
    bool contract = false;      // the group's sales order (ID_ORDEM_VENDA)
    bool chamber = false;       // the group's chamber (CODIGO_CAMARA)
    bool date = false;          // the group's production date (DATA_PRODUCAO)
    bool sif = false;           // the group's SIF (CODIGO_SIF)
    bool traceability = false;  // the group's traceability code (RASTREABILIDADE_ORIGINAL)
};

// How a base date acts on a header's "Estoque em:".
enum class EstoqueGeralStockDate {
    HiddenByBaseDate,   // a base date hides it
    PeriodOnly,         // the production period alone governs it
    AlwaysShown,        // the production period leaves it alone
};

// Which of the product layout's SIF and expiry columns print.
enum class EstoqueGeralProductColumns { Plain, Expiry, Sif };

// What a run says when the break's summary has no rows.
enum class EstoqueGeralWhenEmpty {
    PrintAnyway,
    Warning,       // "Não existe dados para Impressão"
    Information,   // "Atenção! Para os parâmetros informados não existe dados para ser impresso!"
};

struct EstoqueGeralBreakRow
{
    EstoqueGeralBreak quebra;
    const char *summary;     // statement of the groups
    const char *detail;      // statement of a group's labels; null: no label lists
    const char *addressed;   // statement of a group's addressed labels; null: listed with the others
    const char *analitico;   // layout (template) of each report kind
    const char *sintetico;
    const char *title;       // the header prints it with " (Sintético)" or " (Analítico)"
    EstoqueGeralStockDate stockDate;
    EstoqueGeralDetailRules details;
    bool validityOrder;      // ordered by expiry within the product
    EstoqueGeralProductColumns productColumns;
    EstoqueGeralWhenEmpty whenEmpty;
};

namespace estoque_geral
{
// Every break, in the order of cmbQuebra.
const std::array<EstoqueGeralBreakRow, kEstoqueGeralBreakCount> &breaks();
const EstoqueGeralBreakRow &breakRow(EstoqueGeralBreak quebra);
// The break of an item index of cmbQuebra; throws std::out_of_range for another number.
EstoqueGeralBreak breakAt(int index);
inline int indexOf(EstoqueGeralBreak quebra) { return static_cast<int>(quebra); }
// The break whose summary or label list a statement is; null for another name.
const EstoqueGeralBreakRow *breakOfStatement(const QString &statement);
// The layout a break prints in a report kind.
QString layoutName(EstoqueGeralBreak quebra, bool analitico);
}
