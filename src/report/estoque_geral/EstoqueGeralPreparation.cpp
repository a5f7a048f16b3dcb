/*
 * Binds each statement of the report to its name, its SQL and a before-open handler, and fills in
 * the run's filters at the moment a statement opens. The constructor does the binding once through
 * wire(), which also builds the name index that query() and mainQuery() search. Opening a
 * statement calls its handler, and the handlers all lead to prepare(), which finds the break and
 * filter rule by the statement's name. The run values are borrowed through a pointer that must be
 * set before the first opening.
 */
#include "report/estoque_geral/EstoqueGeralPreparation.h"

#include "report/estoque_geral/EstoqueGeralFilterRule.h"
#include "report/estoque_geral/Statements.h"

#include <stdexcept>

// Every statement gets the same database, so all of them read through one connection object. The
// run values are still null here: a statement can be looked up after construction, but opening it
// throws until setRunValues() has been called.
EstoqueGeralPreparation::EstoqueGeralPreparation(Database &db)
    : Q_Linha(db), Q_LinhaAna(db), Q_LinhaAnaEnderecadas(db),
      Q_Contrato(db), Q_ContratoAna(db), Q_ContratoAnaEnderecadas(db),
      Q_Data(db), Q_DataAna(db), Q_DataAnaEnderecadas(db),
      Q_DataEmbalagem(db), Q_DataEmbalagemAna(db), Q_DataEmbalagemAnaEnderecadas(db),
      Q_Produto(db), Q_ProdutoAna(db), Q_ProdutoAnaEnderecadas(db),
      Q_Camara(db), Q_CamaraAna(db),
      Q_Rastreabilidade(db), Q_RastreabilidadeAna(db), Q_RastreabilidadeAnaEnderecadas(db),
      Q_Grupo(db), Q_GrupoAna(db), Q_GrupoAnaEnderecadas(db),
      Q_TipoConservacao(db), Q_TipoConservacaoAna(db), Q_TipoConservacaoAnaEnderecadas(db),
      qryLinhaAbate(db), qryLinhaAbateAnalitico(db), qryLinhaAbateAnaliticoEnd(db),
      Q_Nomenclatura(db), Q_NomenclaturaAna(db), Q_NomenclaturaAnaEnderecada(db),
      Q_LoteSeparacao(db), Q_LoteSeparacaoAna(db), Q_LoteSeparacaoAnaEnderecadas(db),
      Q_CamaraEndereco(db),
      Q_Almoxarifado(db), Q_AlmoxarifadoAna(db), Q_AlmoxarifadoAnaEnderecadas(db)
{
    // Called in the body because wire() writes to m_queries, which is declared after the
    // statements and so is constructed last.
    wire();
}

// The index holds plain pointers to member queries and m_values is borrowed, so nothing has to be
// deleted by hand.
EstoqueGeralPreparation::~EstoqueGeralPreparation() = default;

// Ties name, query and handler together in one table, so a statement missing from it would have no
// SQL, no filters and no entry for query().
void EstoqueGeralPreparation::wire()
{
    using H = void (EstoqueGeralPreparation::*)(Query &);
    // Must not become static: the rows hold addresses of this object's own members, and a second
    // object would then wire the first one's queries.
    const struct
    {
        // This one string serves as the query's name, the key of its SQL text and the key in
        // m_queries. A repeated name would replace the earlier index entry without any error.
        const char *name;
        Query *q;
        H handler;
    } table[] = {
        {"Q_Linha", &Q_Linha, &EstoqueGeralPreparation::Q_LinhaBeforeOpen},
        {"Q_LinhaAna", &Q_LinhaAna, &EstoqueGeralPreparation::Q_LinhaAnaBeforeOpen},
        {"Q_LinhaAnaEnderecadas", &Q_LinhaAnaEnderecadas, &EstoqueGeralPreparation::Q_LinhaAnaEnderecadasBeforeOpen},
        {"Q_Contrato", &Q_Contrato, &EstoqueGeralPreparation::Q_ContratoBeforeOpen},
        {"Q_ContratoAna", &Q_ContratoAna, &EstoqueGeralPreparation::Q_ContratoAnaBeforeOpen},
        {"Q_ContratoAnaEnderecadas", &Q_ContratoAnaEnderecadas, &EstoqueGeralPreparation::Q_ContratoAnaEnderecadasBeforeOpen},
        {"Q_Data", &Q_Data, &EstoqueGeralPreparation::Q_DataBeforeOpen},
        {"Q_DataAna", &Q_DataAna, &EstoqueGeralPreparation::Q_DataAnaBeforeOpen},
        {"Q_DataAnaEnderecadas", &Q_DataAnaEnderecadas, &EstoqueGeralPreparation::Q_DataAnaEnderecadasBeforeOpen},
        {"Q_DataEmbalagem", &Q_DataEmbalagem, &EstoqueGeralPreparation::Q_DataEmbalagemBeforeOpen},
        {"Q_DataEmbalagemAna", &Q_DataEmbalagemAna, &EstoqueGeralPreparation::Q_DataEmbalagemAnaBeforeOpen},
        {"Q_DataEmbalagemAnaEnderecadas", &Q_DataEmbalagemAnaEnderecadas,
         &EstoqueGeralPreparation::Q_DataEmbalagemAnaEnderecadasBeforeOpen},
        {"Q_Produto", &Q_Produto, &EstoqueGeralPreparation::Q_ProdutoBeforeOpen},
        {"Q_ProdutoAna", &Q_ProdutoAna, &EstoqueGeralPreparation::Q_ProdutoAnaBeforeOpen},
        {"Q_ProdutoAnaEnderecadas", &Q_ProdutoAnaEnderecadas, &EstoqueGeralPreparation::Q_ProdutoAnaEnderecadasBeforeOpen},
        {"Q_Camara", &Q_Camara, &EstoqueGeralPreparation::Q_CamaraBeforeOpen},
        {"Q_CamaraAna", &Q_CamaraAna, &EstoqueGeralPreparation::Q_CamaraAnaBeforeOpen},
        {"Q_Rastreabilidade", &Q_Rastreabilidade, &EstoqueGeralPreparation::Q_RastreabilidadeBeforeOpen},
        {"Q_RastreabilidadeAna", &Q_RastreabilidadeAna, &EstoqueGeralPreparation::Q_RastreabilidadeAnaBeforeOpen},
        {"Q_RastreabilidadeAnaEnderecadas", &Q_RastreabilidadeAnaEnderecadas,
         &EstoqueGeralPreparation::Q_RastreabilidadeAnaEnderecadasBeforeOpen},
        {"Q_Grupo", &Q_Grupo, &EstoqueGeralPreparation::Q_GrupoBeforeOpen},
        {"Q_GrupoAna", &Q_GrupoAna, &EstoqueGeralPreparation::Q_GrupoAnaBeforeOpen},
        {"Q_GrupoAnaEnderecadas", &Q_GrupoAnaEnderecadas, &EstoqueGeralPreparation::Q_GrupoAnaEnderecadasBeforeOpen},
        {"Q_TipoConservacao", &Q_TipoConservacao, &EstoqueGeralPreparation::Q_TipoConservacaoBeforeOpen},
        {"Q_TipoConservacaoAna", &Q_TipoConservacaoAna, &EstoqueGeralPreparation::Q_TipoConservacaoAnaBeforeOpen},
        {"Q_TipoConservacaoAnaEnderecadas", &Q_TipoConservacaoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_TipoConservacaoAnaEnderecadasBeforeOpen},
        {"qryLinhaAbate", &qryLinhaAbate, &EstoqueGeralPreparation::qryLinhaAbateBeforeOpen},
        {"qryLinhaAbateAnalitico", &qryLinhaAbateAnalitico, &EstoqueGeralPreparation::qryLinhaAbateAnaliticoBeforeOpen},
        {"qryLinhaAbateAnaliticoEnd", &qryLinhaAbateAnaliticoEnd, &EstoqueGeralPreparation::qryLinhaAbateAnaliticoEndBeforeOpen},
        {"Q_Nomenclatura", &Q_Nomenclatura, &EstoqueGeralPreparation::Q_NomenclaturaBeforeOpen},
        {"Q_NomenclaturaAna", &Q_NomenclaturaAna, &EstoqueGeralPreparation::Q_NomenclaturaAnaBeforeOpen},
        {"Q_NomenclaturaAnaEnderecada", &Q_NomenclaturaAnaEnderecada,
         &EstoqueGeralPreparation::Q_NomenclaturaAnaEnderecadaBeforeOpen},
        {"Q_LoteSeparacao", &Q_LoteSeparacao, &EstoqueGeralPreparation::Q_LoteSeparacaoBeforeOpen},
        {"Q_LoteSeparacaoAna", &Q_LoteSeparacaoAna, &EstoqueGeralPreparation::Q_LoteSeparacaoAnaBeforeOpen},
        {"Q_LoteSeparacaoAnaEnderecadas", &Q_LoteSeparacaoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_LoteSeparacaoAnaEnderecadasBeforeOpen},
        {"Q_CamaraEndereco", &Q_CamaraEndereco, &EstoqueGeralPreparation::Q_CamaraEnderecoBeforeOpen},
        {"Q_Almoxarifado", &Q_Almoxarifado, &EstoqueGeralPreparation::Q_AlmoxarifadoBeforeOpen},
        {"Q_AlmoxarifadoAna", &Q_AlmoxarifadoAna, &EstoqueGeralPreparation::Q_AlmoxarifadoAnaBeforeOpen},
        {"Q_AlmoxarifadoAnaEnderecadas", &Q_AlmoxarifadoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_AlmoxarifadoAnaEnderecadasBeforeOpen},
    };
    for (const auto &t : table) {
        const QString name = QLatin1String(t.name);
        // prepare() identifies the statement by this name alone, so it has to be set before the
        // first opening.
        t.q->setName(name);
        t.q->setSql(Statements::lines(name));
        // Copied out of the row because the table is gone when wire() returns, while the lambda
        // below lives as long as the query.
        const H h = t.handler;
        // Capturing this is valid because the class cannot be copied, so the queries and the
        // object their handlers call stay together.
        t.q->beforeOpen = [this, h](Query &q) { (this->*h)(q); };
        m_queries[name] = t.q;
    }
}

Query *EstoqueGeralPreparation::query(const QString &name)
{
    // Uses find() rather than operator[], which would add a null entry for each unknown name. The
    // match is exact, including case.
    const auto it = m_queries.find(name);
    return it == m_queries.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- preparation

Query &EstoqueGeralPreparation::mainQuery(EstoqueGeralBreak quebra)
{
    // The statement comes back as it is, without filters applied; those are set when the caller
    // opens it. Imprime_Visualiza closes it first, so that the opening runs again with the new
    // run's values.
    Query *q = query(QLatin1String(estoque_geral::breakRow(quebra).summary));
    if (!q)
        throw std::logic_error("no summary statement for break " + std::to_string(estoque_geral::indexOf(quebra)));
    return *q;
}

// Resolves in steps: name to break row, row and name to rule, then rule and run values to filters.
// For example, opening Q_LinhaAna looks up the row that lists that name, and if its rule has
// fromGroup set, the row's summary query is passed along as master.
void EstoqueGeralPreparation::prepare(Query &q)
{
    // Checked first, because the values are dereferenced below.
    if (!m_values)
        throw std::logic_error(q.name().toStdString() + " opened outside a run");
    const EstoqueGeralBreakRow *row = estoque_geral::breakOfStatement(q.name());
    if (!row)
        throw std::logic_error(q.name().toStdString() + " belongs to no break");
    const EstoqueGeralFilterRule rule = estoque_geral::ruleOf(*row, q.name());
    // Master is the live summary query, not a copy, so a label list depends on the row the summary
    // stands on when the list opens. It stays null for rules that do not read from the group.
    const Query *master = rule.fromGroup ? query(QLatin1String(row->summary)) : nullptr;
    // The values are read afresh at each opening, so a run that assigns new ones needs no
    // rewiring.
    estoque_geral::applyFilters(q, *m_values, rule, master);
}

// The before-open handlers: every statement prepared by the same rule.
void EstoqueGeralPreparation::Q_LinhaBeforeOpen(Query &q) { prepare(q); }
// The handlers differ only in name, since prepare() goes by the query it receives. A step needed
// by a single statement can be added to its handler without touching the others.
void EstoqueGeralPreparation::Q_ContratoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_CamaraBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataEmbalagemBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_ProdutoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_RastreabilidadeBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_GrupoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_TipoConservacaoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::qryLinhaAbateBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_NomenclaturaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_LoteSeparacaoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_AlmoxarifadoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_CamaraEnderecoBeforeOpen(Query &q) { prepare(q); }
// From here on come the handlers of detail statements, whose rule may need the summary of the same
// break as master.
void EstoqueGeralPreparation::Q_LinhaAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_LinhaAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_ContratoAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_ContratoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_CamaraAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataEmbalagemAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_ProdutoAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_ProdutoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_LoteSeparacaoAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_RastreabilidadeAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_GrupoAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_GrupoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_TipoConservacaoAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
// These names do not follow the Ana and AnaEnderecadas endings, so a statement's name cannot be
// built from its summary's name; the break row has to list it.
void EstoqueGeralPreparation::qryLinhaAbateAnaliticoBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::qryLinhaAbateAnaliticoEndBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_NomenclaturaAnaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_NomenclaturaAnaEnderecadaBeforeOpen(Query &q) { prepare(q); }
void EstoqueGeralPreparation::Q_AlmoxarifadoAnaBeforeOpen(Query &q) { prepare(q); }
// A new statement needs a member, its constructor entry, a handler and a row in wire(), plus a
// break row that breakOfStatement() finds; without the last, opening it throws.
void EstoqueGeralPreparation::Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query &q) { prepare(q); }
