/*
 * Keeps one constant row per break and answers lookups on that table. A caller turns a list index
 * into a break with breakAt, reads its row through breakRow, and gets the layout to print from
 * layoutName; breakOfStatement goes the other way, from a statement name to a row. Position is the
 * key: a row sits at the index equal to its enum value, which is verified while compiling. The
 * table never changes at run time, so the references and pointers handed out stay valid for the
 * life of the program.
 */
#include "report/estoque_geral/EstoqueGeralBreaks.h"

#include <stdexcept>
#include <string>

namespace estoque_geral
{
namespace
{
using B = EstoqueGeralBreak;
using Stock = EstoqueGeralStockDate;
using Cols = EstoqueGeralProductColumns;
using Empty = EstoqueGeralWhenEmpty;
using Line = EstoqueGeralLineFrom;

// Label lists by what they take from their group's row.
constexpr EstoqueGeralDetailRules kLineOfGroup{};
// The flags after the line source are positional, in the order contract, chamber, date, sif,
// traceability. They are all bool, so a field inserted in the middle of EstoqueGeralDetailRules
// would shift these settings and still compile.
constexpr EstoqueGeralDetailRules kFormLine{Line::Form};
constexpr EstoqueGeralDetailRules kContract{Line::Form, true};
constexpr EstoqueGeralDetailRules kChamber{Line::Form, false, true};
constexpr EstoqueGeralDetailRules kDate{Line::Form, false, false, true};
constexpr EstoqueGeralDetailRules kDateAndSif{Line::Form, false, false, true, true};
constexpr EstoqueGeralDetailRules kTraceability{Line::Master, false, false, false, false, true};
// With None a label list switches on no line block, even when the user chose a line; the group's
// warehouse narrows it instead.
constexpr EstoqueGeralDetailRules kWarehouse{Line::None};

// The product report serves three breaks, which share its statements.
constexpr const char *kProduto = "ppReport_Produto";

// Produto, ProdutoValidade and ProdutoSif name the same statements and layout and differ in title,
// expiry order and printed columns. What sets them apart must therefore be read from the row of
// the break, not worked out from a statement name.
constexpr std::array<EstoqueGeralBreakRow, kEstoqueGeralBreakCount> kBreaks = {{
    {B::Linha, "Q_Linha", "Q_LinhaAna", "Q_LinhaAnaEnderecadas", "ppReport_Linha", "ppReport_Linha",
     "Estoque Físico por Linha de Produto", Stock::HiddenByBaseDate, kLineOfGroup, false, Cols::Plain,
     Empty::PrintAnyway},
    {B::Contrato, "Q_Contrato", "Q_ContratoAna", "Q_ContratoAnaEnderecadas", "ppReport_Contrato",
     "ppReport_Contrato", "Estoque Físico por Contrato", Stock::HiddenByBaseDate, kContract, false, Cols::Plain,
     Empty::PrintAnyway},
    {B::DataProducao, "Q_Data", "Q_DataAna", "Q_DataAnaEnderecadas", "ppReport_Data", "ppReport_Data",
     "Estoque Físico por Data de Produção", Stock::HiddenByBaseDate, kDate, false, Cols::Plain, Empty::PrintAnyway},
    {B::DataEmbalagem, "Q_DataEmbalagem", "Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas",
     "ppReport_DataEmbalagem", "ppReport_DataEmbalagem", "Estoque Físico por Data de Embalagem / Produção",
     Stock::AlwaysShown, kDate, false, Cols::Plain, Empty::PrintAnyway},
    {B::Produto, "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProduto, kProduto,
     "Estoque Físico por Produto e Data de Produção", Stock::HiddenByBaseDate, kDateAndSif, false, Cols::Plain,
     Empty::PrintAnyway},
    // The chamber list holds every label of the chamber: it has no addressed twin.
    {B::Camara, "Q_Camara", "Q_CamaraAna", nullptr, "ppReport_Camara", "ppReport_Camara",
     "Estoque Físico por Câmara", Stock::HiddenByBaseDate, kChamber, false, Cols::Plain, Empty::PrintAnyway},
    {B::Rastreabilidade, "Q_Rastreabilidade", "Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas",
     "ppReport_Rastreabilidade", "ppReport_Rastreabilidade", "Estoque Físico por Código de Rastreabilidade",
     Stock::HiddenByBaseDate, kTraceability, false, Cols::Plain, Empty::PrintAnyway},
    {B::ProdutoValidade, "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProduto, kProduto,
     "Estoque Físico Produto, Data Produção e Validade", Stock::HiddenByBaseDate, kDateAndSif, true, Cols::Expiry,
     Empty::PrintAnyway},
    {B::ProdutoSif, "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProduto, kProduto,
     "Estoque Físico Produto, Data Produção e SIF", Stock::HiddenByBaseDate, kDateAndSif, false, Cols::Sif,
     Empty::PrintAnyway},
    {B::FamiliaGrupo, "Q_Grupo", "Q_GrupoAna", "Q_GrupoAnaEnderecadas", "ppReport_Grupo", "ppReport_Grupo",
     "Estoque Físico por Família e Grupo", Stock::PeriodOnly, kFormLine, false, Cols::Plain, Empty::PrintAnyway},
    {B::TipoConservacao, "Q_TipoConservacao", "Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas",
     "ppReport_TipoConservacao", "ppReport_TipoConservacao", "Estoque Físico por Tipo Conservação",
     Stock::PeriodOnly, kFormLine, false, Cols::Plain, Empty::PrintAnyway},
    {B::ClassificacaoAbate, "qryLinhaAbate", "qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd",
     "ppReport_LinhaAbate", "ppReport_LinhaAbate", "Estoque Físico por Classificação Abate", Stock::PeriodOnly,
     kLineOfGroup, false, Cols::Plain, Empty::PrintAnyway},
    {B::Nomenclatura, "Q_Nomenclatura", "Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada",
     "ppReport_Nomenclatura", "ppReport_Nomenclatura", "Estoque Físico por Nomenclatura e Linha Produto",
     Stock::HiddenByBaseDate, kLineOfGroup, false, Cols::Plain, Empty::Warning},
    {B::LoteSeparacao, "Q_LoteSeparacao", "Q_LoteSeparacaoAna", "Q_LoteSeparacaoAnaEnderecadas",
     "ppReport_LoteSeparacao", "ppReport_LoteSeparacao", "Lote Separação", Stock::HiddenByBaseDate, kDateAndSif,
     false, Cols::Plain, Empty::PrintAnyway},
    // One layout per report kind, and no label lists: the analytic layout lists the labels itself.
    {B::CamaraEndereco, "Q_CamaraEndereco", nullptr, nullptr, "ppR_CamaraEnderecoAnalitico",
     "ppR_CamaraEnderecoSintetico", "Estoque Físico por Câmara e Endereço", Stock::HiddenByBaseDate, kLineOfGroup,
     false, Cols::Plain, Empty::Information},
    {B::Almoxarifado, "Q_Almoxarifado", "Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas", "ppReportAlmoxarifado",
     "ppReportAlmoxarifado", "Estoque Físico por Almoxarifado", Stock::HiddenByBaseDate, kWarehouse, false,
     Cols::Plain, Empty::PrintAnyway},
}};

// Swapping Contrato and DataProducao would put value 2 at index 1 and stop the build. A forgotten
// last row does too: it would be zero-filled, so index 15 would hold value 0.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < kEstoqueGeralBreakCount; ++i)
        if (static_cast<int>(kBreaks[i].quebra) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "one row per break, in the order of cmbQuebra");
}

const std::array<EstoqueGeralBreakRow, kEstoqueGeralBreakCount> &breaks()
{
    return kBreaks;
}

const EstoqueGeralBreakRow &breakRow(EstoqueGeralBreak quebra)
{
    // The bounds-checked at() makes an enum value cast from a bad number throw std::out_of_range
    // instead of reading past the table; a negative one becomes a huge index and throws as well.
    return kBreaks.at(static_cast<std::size_t>(quebra));
}

EstoqueGeralBreak breakAt(int index)
{
    // Tested before the cast, so -1 and 16 throw while 0 to 15 pass.
    if (index < 0 || index >= kEstoqueGeralBreakCount)
        throw std::out_of_range("no break " + std::to_string(index));
    return static_cast<EstoqueGeralBreak>(index);
}

// The first match wins: "Q_Produto" gives the Produto row even when the run is by ProdutoValidade
// or ProdutoSif. Use breakRow where the title, order or columns matter. Null names are skipped
// because they would compare equal to an empty statement.
const EstoqueGeralBreakRow *breakOfStatement(const QString &statement)
{
    for (const EstoqueGeralBreakRow &row : kBreaks)
        for (const char *name : {row.summary, row.detail, row.addressed})
            if (name && statement == QLatin1String(name))
                return &row;
    return nullptr;
}

QString layoutName(EstoqueGeralBreak quebra, bool analitico)
{
    const EstoqueGeralBreakRow &row = breakRow(quebra);
    // The report kind changes the result just for CamaraEndereco, where true gives
    // ppR_CamaraEnderecoAnalitico and false ppR_CamaraEnderecoSintetico; the other rows repeat one
    // name.
    return QLatin1String(analitico ? row.analitico : row.sintetico);
}
}
