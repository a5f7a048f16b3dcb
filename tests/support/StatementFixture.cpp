/*
 * Builds a small plant database in SQLite and runs the report's named statements on it, so that a
 * test can compare rows with known data. Construction opens the database, creates the schema,
 * attaches the wrapper, fixes the clock and user, then loads the rows; destruction undoes the
 * attachment before closing. Reference rows come from one SQL script, and the position labels from
 * a table of structs that refer to those rows by id. A test may add rows with exec() or inList(),
 * then calls run(), which switches blocks, binds values and returns the rows, leaving the column
 * order in shared state for columns().
 */
#include "support/StatementFixture.h"

#include "host/HostDatabase.h"
#include "data/SqlSwitches.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "report/estoque_geral/Statements.h"

#include <sqlite3.h>
#include <stdexcept>

namespace
{
// The label dates are stored as plain numbers, so each one passes through here before it is bound
// or kept in a variant. The script in load() writes such numbers directly: 46157 there is
// 15/05/2026, and 46152 is five days earlier, 10/05/2026.
double dc(const QDateTime &t)
{
    return oracle::toDayCount(t);
}

// One label of the position view, with the values most labels share.
struct Label
{
    // The chamber has no default, so each label has to say where it is or pass an empty variant.
    // Label{7, 3, none, 5.0, 4} is label 7 of the third product, in no chamber, weighing 5.0, with
    // 4 pieces; the remaining members keep the values given below unless load() changes them.
    Label(int id, int product, QVariant chamber, QVariant weight = 20.0, int pieces = 1)
        : id(id), product(product), chamber(std::move(chamber)), weight(std::move(weight)), pieces(pieces)
    {
    }

    // Also written as the box number, and referred to by the quarter rows of the script in load():
    // renumbering a label here means changing those rows too.
    int id;
    // Counts from 1, while the array counts from 0; load() subtracts the 1.
    int product;                 // 1..5, see kProducts
    QVariant chamber;            // ID_CAMARA
    QVariant weight;
    int pieces;
    // Ten calendar days before the fixture's clock of 20/05, so a label that sets no date of its
    // own is 10 days in stock.
    QDateTime produced = StatementFixture::at(10, 5, 0);
    QDateTime labelled = StatementFixture::at(10, 5, 8);
    // A warehouse of company 1 in the script; 20 belongs to company 2 and 30 to company 123, which
    // is how a label changes company.
    int warehouse = 10;
    int sif = 100;
    QString kind = "PRD";        // ESPECIE_MOVIMENTO
    int conservation = 1;
    int cancelled = 0;
    int shipped = 0;
    // Holds a day number already converted by dc(), or stays empty for a label that never left.
    QVariant exitAt;             // DATA_MOVIMENTACAO_SAIDA
    int releasedIn = 1;
    int releasedOut = 0;
    int blocked = 0;
    // This and the following ids stay empty unless a label sets them, and then have to match a row
    // of the script, such as order 900 or address 501. The pallet is the exception: no script row
    // describes it.
    QVariant order;              // ID_ORDEM_VENDA
    QVariant address;            // ID_ENDERECO_ALMOXARIFADO
    QVariant pallet;
    QVariant plan;               // ID_TABELA_PCP
    QVariant planItem;           // ID_ITEM_TABELA_PCP
    QVariant quality;            // ID_QUALIDADE_CARCACA
    QVariant nomenclature;       // ID_NOMENCLATURA_ABATE
};

// The product columns repeated on each label. The line and material refer to rows inserted by
// load(), and seq is the product key its plan items use, so these numbers must change together.
struct Product
{
    int seq;
    // Text, not a number, and the two sort differently: as text the five codes run 101, 25, 300,
    // 40, 5, as numbers 5, 25, 40, 101, 300.
    const char *code;
    const char *name;
    int line;
    int material;
    const char *cls;
    const char *tipo;
};

// P1 a Desossa box cut, P2 a Tendal box cut, P3 offal, P4 a by-product whose
// material has no family, P5 a hanging half carcass.
const Product kProducts[] = {
    {1001, "101", "PICANHA", 1, 501, "CSO", "E"},
    {1002, "25", "COSTELA", 1, 502, "CCO", "E"},
    {1003, "300", "FIGADO", 2, 503, "MIU", "E"},
    {1004, "40", "SEBO", 2, 504, "SUB", "E"},
    {1005, "5", "MEIA CARCACA", 1, 505, "CCO", "G"},
};
}

// The order matters: the schema must exist before the indexes and the rows, and the wrapper must
// be attached before load(), which inserts the labels through it. With the default name each
// fixture has a private database that disappears when it is closed.
StatementFixture::StatementFixture(const QString &file)
{
    if (sqlite3_open(file.toUtf8().constData(), &m_db) != SQLITE_OK)
        throw std::runtime_error("cannot open the fixture database");
    HostDatabase::createSchema(m_db);
    HostDatabase::createLabelIndexes(m_db);
    m_database = std::make_unique<Database>();
    m_database->attach(m_db);
    HostDatabase::installPackages(m_db);
    // Days in stock are counted from this fixed moment, so expected results do not change with the
    // day the tests are run.
    oracle::setClock(m_db, now());
    oracle::setUser(m_db, "ESTOQUISTA");
    load();
}

// The wrapper lets go of the connection first, because SQLite refuses to close one that still has
// unfinished statements. The handle is closed here and nowhere else in the class.
StatementFixture::~StatementFixture()
{
    m_database->detach();
    m_database.reset();
    sqlite3_close(m_db);
}

QDateTime StatementFixture::now()
{
    return at(20, 5, 15);
}

// Day first, then month, the reverse of QDate's own order: day(1, 5) is 1 May.
QDate StatementFixture::day(int d, int m)
{
    return QDate(2026, m, d);
}

// The hour comes third and the minute is optional: at(20, 5, 10, 5) is 20/05/2026 10:05.
QDateTime StatementFixture::at(int d, int m, int h, int min)
{
    return QDateTime(QDate(2026, m, d), QTime(h, min));
}

Database &StatementFixture::database()
{
    return *m_database;
}

// Only lent: it is valid while the fixture lives, and the caller must not close it.
sqlite3 *StatementFixture::handle() const
{
    return m_db;
}

// Accepts several statements separated by semicolons, as load() uses it. It stops at the first
// that fails and opens no transaction of its own, so those before it stay in effect.
void StatementFixture::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the next line frees the buffer, which SQLite allocated.
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw std::runtime_error(("fixture SQL failed: " + message + "\n" + sql).toStdString());
    }
}

// Writes one row per value and removes nothing, so a second call with the same key extends the
// list, and an empty list writes no row.
void StatementFixture::inList(int key, const QVariantList &values)
{
    for (const QVariant &v : values) {
        Query q(*m_database);
        // The type of each value picks its column: 100 goes to NUMERO, but "100" goes to CARACTER.
        // Pass numbers as numbers when the statement compares with the numeric column.
        const bool text = v.typeId() == QMetaType::QString;
        q.setSql({"INSERT INTO NUVRA.CLAUSULA_IN ( CHAVE , ", text ? "CARACTER ) " : "NUMERO ) ",
                  "VALUES ( :CHAVE , :DADOS )"});
        q.setParam("CHAVE", key);
        q.setParam("DADOS", v);
        q.execSql();
    }
}

// Holds more names than a given statement may use; run() skips those it lacks. The period ends on
// the day of the fixture's clock, and the range of 0 to 9999 days leaves out label 8, produced a
// day after it.
QVariantMap StatementFixture::defaults()
{
    // What the dispatcher and the preparation give with the form's default
    // filters (numbers as floating point, as a run binds them).
    return {
        {"P_CODIGO_PRODUTO", 0.0}, {"P_CODIGO_EMPRESA", 0.0}, {"P_LINHA", 0.0},
        {"P_CAMARA", 0.0}, {"P_CONTRATO", 0.0},
        {"P_DATA_INICIAL", QDateTime(day(1, 5), QTime(0, 0))},
        {"P_DATA_FINAL", QDateTime(day(20, 5), QTime(0, 0))},
        {"P_DIA_ESTOQUE_INI", 0.0}, {"P_DIA_ESTOQUE_FIM", 9999.0},
        {"P_TENDAL", 1.0}, {"P_DESOSSA", 1.0}, {"P_MIUDO", 1.0}, {"P_SUBPRODUTO", 1.0},
        {"FILTRA_SIF", 0.0}, {"FILTRA_DATA_BASE", 0.0}, {"FILTRA_PROD_BLOQ", 0.0},
        {"DATA_BASE", QVariant()}, {"P_ID_TIPO_CONSERVACAO", 0.0},
        {"AGRUPA_SIF", 0.0}, {"AGRUPA_VALIDADE", 0.0},
        {"P_QUEBRA_SIF", 0.0}, {"P_CODIGO_SIF", QString()},
        {"TIPO_RELATORIO", 0.0}, {"P_SEQUENCIAL_PRODUTO", 0.0},
    };
}

// Later values win: an entry of params replaces the default of the same name. Passing strict as
// false lets one set of params serve statements that do not have all of them.
QList<QVariantMap> StatementFixture::run(const QString &statement, const QStringList &on,
                                         const QVariantMap &params, bool strict)
{
    Query q(*m_database);
    q.setName(statement);
    q.setSql(Statements::lines(statement));
    const QStringList blocks = Statements::blockNames(Statements::text(statement));
    // A statement without blocks has nothing to switch off; any name in `on` is then rejected
    // below.
    if (!blocks.isEmpty())
        SetSqlSwitches(q, blocks, false);
    for (const QString &name : on) {
        // A misspelt block would otherwise stay off unnoticed, and the test would check the wrong
        // form of the statement.
        if (!blocks.contains(name))
            throw std::invalid_argument(("no block " + name + " in " + statement).toStdString());
        SetSqlSwitches(q, {name}, true);
    }
    const QVariantMap d = defaults();
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    }
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (strict || q.hasParam(it.key()))
            q.setParam(it.key(), it.value());   // throws when the statement lacks it
    }
    q.open();
    // Kept because the row maps are sorted by key and lose the order of the select list. The next
    // run replaces it.
    m_columns = q.fieldNames();
    QList<QVariantMap> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        // Names are upper-cased for the keys only, while columns() keeps them as the query gave
        // them. Two columns whose names differ only in case, or not at all, share one key, and the
        // later one wins.
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(m_columns.at(i).toUpper(), q.value(i));
        rows.append(row);
    }
    return rows;
}

// Reference rows go in first, as one script, then the labels through a query with parameters,
// which handles their empty values and computed dates.
void StatementFixture::load()
{
    // The position and size pairs of a chamber cut up the address text, counting from 1. For '01
    // 02 3 04' in chamber 1, position 1 size 2 gives street 01, position 4 size 2 column 02,
    // position 7 size 1 level 3, and position 9 size 2 apartment 04.
    exec(R"SQL(
INSERT INTO NUVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
  (1, 'FRIGORIFICO NUVRA LTDA'), (2, 'NUVRA FILIAL SUL'), (123, 'EMPRESA GRANDE SA');
INSERT INTO NUVRA_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES
  (10, 1, 'CAMARAS FRIAS'), (20, 2, 'EXPEDICAO SUL'), (30, 123, 'DEPOSITO GRANDE');
-- Chamber 1: structured addresses "RR CC N AA"; chamber 2: no description,
-- not available for sale, and no street slice (a street search finds nothing).
INSERT INTO NUVRA_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,
  NAO_DISPONIVEL_VENDA, POSICAO_RUA, TAMANHO_RUA, POSICAO_COLUNA, TAMANHO_COLUNA,
  POSICAO_NIVEL, TAMANHO_NIVEL, POSICAO_APTO, TAMANHO_APTO) VALUES
  (1, 101, 1, 'CAMARA UM', 10, 0, 1, 2, 4, 2, 7, 1, 9, 2),
  (2, 102, 2, NULL, 10, 1, NULL, NULL, 4, 2, 7, 1, 9, 2);
INSERT INTO NUVRA_MAT__ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES
  (501, 1, 10, 5, '01 02 3 04'), (502, 1, 10, 6, '01 03 1 01'), (503, 2, 10, 7, '02 01 1 01');
-- Line 2 has no description: its caption is the code and a blank.
INSERT INTO NUVRA_VEN__LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '12', 'BOVINOS'), (2, '7', NULL);
INSERT INTO NUVRA_VEN__TIPO_CONSERVACAO VALUES (1, 'RESFRIADO'), (2, 'CONGELADO');
INSERT INTO NUVRA_MAT__FAMILIA VALUES (1, 'BOVINOS'), (2, 'MIUDOS');
INSERT INTO NUVRA_MAT__GRUPO VALUES (1, 1, 'CORTES NOBRES'), (1, 2, 'COSTELAS'), (2, 1, 'VISCERAS');
INSERT INTO NUVRA_MAT__MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES
  (501, 'PICANHA', 1, 1), (502, 'COSTELA', 1, 2), (503, 'FIGADO', 2, 1), (504, 'SEBO', NULL, NULL),
  (505, 'MEIA CARCACA', 1, 2);
INSERT INTO NUVRA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE, ID_DESTINO_ABATE) VALUES
  (900, 1, 'CONTRATO EXPORTACAO CHINA LOTE MAIO 2026', 'PO-CHN-2026-0042', 1);
INSERT INTO NUVRA_PEC__DESTINO_ABATE VALUES (1, 'EXPORTACAO', 'DDMMAA-PPPP-SS');
INSERT INTO NUVRA_PCP__PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, MASCARA_RASTREABILIDADE) VALUES
  (1, 1, '999.999');
-- Plan 6001 has a traceability code for P1, plan 6002 an item without one.
INSERT INTO NUVRA_PCP__TABELA_PCP VALUES (6001, 1, 46152, 'PLANO 1'), (6002, 1, 46152, 'PLANO 2');
INSERT INTO NUVRA_PCP__ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, ID_ORDEM_VENDA, RASTREABILIDADE) VALUES
  (7001, 6001, 1001, 1, 900, 'ABC123'), (7002, 6002, 1001, 1, NULL, NULL);
-- Separation lot 3 of 15/05/2026 (day 46157); label 1 was made from its pre-label.
INSERT INTO NUVRA_PCP__LOTE_SEPARACAO VALUES (8001, 1, 46157, 3, 'LOTE 3');
INSERT INTO NUVRA_PCP__PRE_ETIQUETA VALUES (8101, 6001, 1001, 8001, NULL);
INSERT INTO NUVRA_PCP__PRODUCAO_AUTOMATICA VALUES (8201, 8101, 1, NULL);
-- Slaughter: carcass 1 classified EXPORTACAO, carcass 2 with a blank
-- classification; carcass 2 has a band-2 nomenclature of its own.
INSERT INTO NUVRA_PEC__QUALIDADE_CARCACA VALUES (1, 'EXPORTACAO'), (2, 'NACIONAL'), (3, ' ');
INSERT INTO NUVRA_PEC__LINHA_ABATE VALUES (1, 'LINHA A');
INSERT INTO NUVRA_PEC__NOMENCLATURA_ABATE VALUES (1, 11, 'DIANTEIRO', 1), (2, 12, 'TRASEIRO', 1);
INSERT INTO NUVRA_PEC__CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_QUALIDADE_CARCACA) VALUES (1, 1), (2, 3), (3, 2);
-- Slaughter lots 2401 and 2402 of company 1 (26/06/2024, 09/06/2024) and a lot
-- 2401 of company 2: lot numbers count per company.
INSERT INTO NUVRA_PEC__ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (1, 1), (2, 2);
INSERT INTO NUVRA_PEC__LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) VALUES
  (1, 1, 2401, 45469, 1), (2, 1, 2402, 45452, 2), (3, 2, 2401, 45460, 1);
-- Carcasses 1 and 3 of lot 2401, 2 and 5 of lot 2402, 4 of company 2's lot
-- 2401; 3 is classified NACIONAL, 4 and 5 were never weighed nor named.
INSERT INTO NUVRA_PEC__REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA, ID_CARCACA_PESAGEM,
  ID_LINHA_ABATE, ID_LINHA_ABATE_B, ID_NOMENCLATURA_ABATE, ID_NOMENCLATURA_ABATE_B) VALUES
  (1, 1, 1, 1, 1, NULL, 1, NULL), (2, 2, 1, 2, 1, NULL, 1, 2), (3, 1, 2, 3, 1, NULL, 1, NULL),
  (4, 3, 1, NULL, NULL, NULL, NULL, NULL), (5, 2, 2, NULL, NULL, NULL, NULL, NULL);
-- The quarter each label was cut from or is: box 6 a band-1 quarter of carcass
-- 1; box 15 quarters of both bands of carcass 2; the hanging pieces 10 and 13
-- quarters of carcass 3; box 1 of carcass 5; box 16 of carcass 4 (a lot of
-- company 2, while the box is company 1's). Every other label has no quarter.
INSERT INTO NUVRA_PCP__QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES
  (1, 6, 1, 1), (2, 15, 2, 1), (3, 15, 2, 2), (4, 10, 3, 1), (5, 13, 3, 2), (6, 1, 5, 1), (7, 16, 4, 1);
)SQL");

    const QVariant none;
    QList<Label> labels;
    // Weights and pieces are the numbers that tests add up, so changing one changes expected
    // totals. The P1 labels in stock, 1 to 3, give 10 + 20 = 30 with label 3 adding no weight, and
    // 1 + 2 + 1 = 4 pieces. Label 8 weighs 999, so it shows at once in a total that wrongly
    // includes it.
    auto add = [&](Label l) { labels.append(l); };
    // P1 in stock: addressed (chamber 1, address 5, pallet 77, contract 900,
    // plan item with a traceability code, made from a separation lot).
    { Label l{1, 1, 1, 10.0}; l.address = 501; l.pallet = 77; l.order = 900; l.plan = 6001; l.planItem = 7001; add(l); }
    // P1 unaddressed, SIF 200, packed at 10:00 on 12/05, plan item without a code.
    { Label l{2, 1, none, 20.0, 2}; l.sif = 200; l.labelled = at(12, 5, 10); l.plan = 6002; add(l); }
    // P1 without weight, produced a day earlier, another movement kind.
    { Label l{3, 1, none, none}; l.produced = at(9, 5, 0); l.labelled = at(9, 5, 9); l.kind = "TRF"; add(l); }
    // P1 cancelled on 11/05: out of stock, also at a base date of 12/05.
    { Label l{4, 1, 1, 50.0}; l.cancelled = 1; l.exitAt = dc(at(11, 5, 12)); add(l); }
    // P1 shipped on 15/05: out of stock now, in stock at a base date of 12/05.
    { Label l{5, 1, none, 40.0}; l.shipped = 1; l.exitAt = dc(at(15, 5, 10)); add(l); }
    // P2 Tendal box, quarter of band 1, in chamber 2 (not available for sale), frozen.
    { Label l{6, 2, 2, 30.0}; l.address = 503; l.conservation = 2; add(l); }
    // P3 offal, line 2.
    add(Label{7, 3, none, 5.0, 4});
    // P3 produced tomorrow: negative days in stock, never listed.
    { Label l{8, 3, none, 999.0}; l.produced = at(21, 5, 0); l.labelled = at(21, 5, 1); add(l); }
    // P4 by-product, blocked production.
    { Label l{9, 4, none, 15.0}; l.blocked = 1; add(l); }
    // P5 hanging carcass piece in chamber 1, classified NACIONAL, nomenclature 11.
    { Label l{10, 5, 1, 100.0}; l.address = 502; l.quality = 2; l.nomenclature = 1; add(l); }
    // P5 piece not yet released into stock (listed only at a base date).
    { Label l{11, 5, none, 101.0}; l.releasedIn = 0; l.quality = 2; add(l); }
    // P5 piece released out on 15/05 (listed at a base date, except by classification).
    { Label l{12, 5, none, 102.0}; l.releasedOut = 1; l.exitAt = dc(at(15, 5, 10)); l.quality = 2; add(l); }
    // P5 piece produced today at 10:00: 0 days in stock by calendar days, but
    // after the midnight boundary of the BETWEEN form.
    { Label l{13, 5, none, 103.0}; l.produced = at(20, 5, 10); l.labelled = at(20, 5, 10, 5); l.quality = 2; add(l); }
    // P3 in the warehouse of company 2.
    { Label l{14, 3, none, 6.0}; l.warehouse = 20; add(l); }
    // P2 Tendal box with quarters of both bands, chamber 1 address 6, no pallet.
    { Label l{15, 2, 1, 25.0}; l.address = 502; add(l); }
    // P2 Tendal box of a carcass never weighed nor named, unaddressed.
    add(Label{16, 2, none, 35.0});
    // P4 in the warehouse of company 123.
    { Label l{17, 4, none, 8.0}; l.warehouse = 30; add(l); }

    Query q(*m_database);
    // Columns and placeholders pair up by position across the two lists, and most placeholders are
    // shortened names, so a new column needs its placeholder at the same place and a setParam
    // below.
    q.setSql({"INSERT INTO NUVRA.V_POSICAO_ETIQUETA (ID, TIPO, TIPO_CLASSIFICACAO, CANCELADO, EXPEDIDO,",
              " LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, DATA_PRODUCAO, DATA_ETIQUETA,",
              " DATA_MOVIMENTACAO_SAIDA, DATA_VALIDADE, CODIGO_PRODUTO, SEQUENCIAL_PRODUTO,",
              " DESCRICAO_PRODUTO, SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO, ID_CAMARA, ID_ORDEM_VENDA,",
              " CODIGO_SIF, ESPECIE_MOVIMENTO, ID_TIPO_CONSERVACAO, PESO, QUANTIDADE, NUMERO_CAIXA,",
              " CODIGO_MATERIAL, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_NOMENCLATURA_ABATE,",
              " ID_QUALIDADE_CARCACA, ID_ENDERECO_ALMOXARIFADO, ID_PALLET)",
              "VALUES (:ID, :TIPO, :CLS, :CANC, :EXP, :LIB_E, :LIB_S, :BLOQ, :DPROD, :DETIQ, :DSAIDA,",
              " :DVAL, :CODP, :SEQP, :DESCP, :LINHA, :ALMOX, :CAMARA, :ORDEM, :SIF, :ESPECIE, :CONS,",
              " :PESO, :QTDE, :CAIXA, :MAT, :TAB, :ITEM, :NOM, :QUAL, :ENDER, :PALLET)"});
    // One query serves all labels, so each parameter is set every time, even when empty: label 2
    // has to overwrite the address 501 that label 1 bound.
    for (const Label &l : labels) {
        // Product 2 is kProducts[1], COSTELA with key 1002. The number must stay within 1 to 5.
        const Product &p = kProducts[l.product - 1];
        q.setParam("ID", l.id);
        q.setParam("TIPO", QString(p.tipo));
        q.setParam("CLS", QString(p.cls));
        q.setParam("CANC", l.cancelled);
        q.setParam("EXP", l.shipped);
        q.setParam("LIB_E", l.releasedIn);
        q.setParam("LIB_S", l.releasedOut);
        q.setParam("BLOQ", l.blocked);
        q.setParam("DPROD", dc(l.produced));
        q.setParam("DETIQ", dc(l.labelled));
        // Bound as it is, since load() already converted it; the production and label dates beside
        // it are converted here.
        q.setParam("DSAIDA", l.exitAt);
        // The same expiry for each label, 10/06/2026, whatever its production date: 31 days after
        // the default one.
        q.setParam("DVAL", dc(at(10, 6, 0)));
        q.setParam("CODP", QString(p.code));
        q.setParam("SEQP", p.seq);
        q.setParam("DESCP", QString(p.name));
        q.setParam("LINHA", p.line);
        q.setParam("ALMOX", l.warehouse);
        q.setParam("CAMARA", l.chamber);
        q.setParam("ORDEM", l.order);
        q.setParam("SIF", l.sif);
        q.setParam("ESPECIE", l.kind);
        q.setParam("CONS", l.conservation);
        // Label 3 binds an empty variant here, the case of a box without weight.
        q.setParam("PESO", l.weight);
        q.setParam("QTDE", l.pieces);
        q.setParam("CAIXA", l.id);
        q.setParam("MAT", p.material);
        q.setParam("TAB", l.plan);
        q.setParam("ITEM", l.planItem);
        q.setParam("NOM", l.nomenclature);
        q.setParam("QUAL", l.quality);
        q.setParam("ENDER", l.address);
        q.setParam("PALLET", l.pallet);
        q.execSql();
    }
}
