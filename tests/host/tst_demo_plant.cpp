// The demo plant behaves like a real one: rules of a meat plant checked over
// a generated database, as shares of its rows (the data are drawn, so no
// exact counts).

#include "host/DemoData.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Day count of a date in the database's convention (days since 1899-12-30).
double dayCount(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); }

} // namespace

class TestDemoPlant : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
    const QDate m_today = QDate(2026, 3, 10);

    // The first column of the first row as a number; fails the test on an error.
    double value(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", sqlite3_errmsg(m_db), qPrintable(sql));
            return qQNaN();
        }
        double v = qQNaN();
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            v = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return v;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DemoData::Options o;
        // Enough labels for the plant's large catalogue (packings, grades).
        o.labels = 100000;
        o.seed = 5;
        o.today = m_today;
        const QString path = m_dir.filePath(QStringLiteral("plant.db"));
        DemoData::generateFile(path, o);
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Column helpers of the checks below.
        const QString today = QString::number(dayCount(m_today));
        QCOMPARE(sqlite3_exec(m_db, qPrintable(QStringLiteral(
            "CREATE TEMP VIEW L AS SELECT V.*, %1 - CAST(V.DATA_PRODUCAO AS INTEGER) AS AGE,"
            " V.DATA_VALIDADE - CAST(V.DATA_PRODUCAO AS INTEGER) AS SHELF,"
            " V.EXPEDIDO = 0 AND V.CANCELADO = 0 AS IN_STOCK,"
            // What the plant keeps apart: hanging pieces, offal, by-products,
            // frozen and chilled boxes.
            " CASE WHEN V.TIPO = 'G' THEN 'HANGING' WHEN V.TIPO_CLASSIFICACAO = 'MIU' THEN 'OFFAL'"
            "      WHEN V.TIPO_CLASSIFICACAO = 'SUB' THEN 'DRY' WHEN V.ID_TIPO_CONSERVACAO = 2 THEN 'FROZEN'"
            "      ELSE 'CHILLED' END AS KIND,"
            " C.DESCRICAO AS CHAMBER, C.NAO_DISPONIVEL_VENDA AS TUNNEL"
            " FROM NUVRA__V_POSICAO_ETIQUETA V LEFT JOIN NUVRA_MAT__CAMARA C ON C.ID_CAMARA = V.ID_CAMARA")
            .arg(today)), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void cleanupTestCase() { sqlite3_close(m_db); }

    void rules_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const auto share = [](const QString &of, const QString &where) {
            return QStringLiteral("SELECT AVG(CASE WHEN %2 THEN 1.0 ELSE 0.0 END) FROM %1").arg(of, where);
        };

        // Slaughter: about 8% of the carcasses were never weighed, and each
        // weighing belongs to one carcass.
        QTest::newRow("carcasses without a weighing")
            << share("NUVRA_PEC__REGISTRO_ABATE", "ID_CARCACA_PESAGEM IS NULL") << 0.05 << 0.11;
        QTest::newRow("weighings shared by carcasses")
            << "SELECT COUNT(ID_CARCACA_PESAGEM) - COUNT(DISTINCT ID_CARCACA_PESAGEM) FROM NUVRA_PEC__REGISTRO_ABATE"
            << 0.0 << 0.0;
        QTest::newRow("hanging pieces of unweighed carcasses")
            << share("L WHERE TIPO = 'G'", "ID_QUALIDADE_CARCACA IS NULL") << 0.04 << 0.12;
        QTest::newRow("halves apart, average kg")
            << "SELECT AVG(ABS(PESO_BANDA_A - PESO_BANDA_B)) FROM NUVRA_PEC__CARCACA_PESAGEM" << 0.5 << 2.5;
        QTest::newRow("halves apart, most kg")
            << "SELECT MAX(ABS(PESO_BANDA_A - PESO_BANDA_B)) FROM NUVRA_PEC__CARCACA_PESAGEM" << 1.0 << 5.0;

        // Where stock is kept: each chamber holds one kind of stock, its
        // name says which, hanging pieces hang (no pallets), the tunnel
        // holds frozen boxes of the last day or so.
        QTest::newRow("chambers holding two kinds of stock")
            << "SELECT COUNT(*) FROM (SELECT ID_CAMARA FROM L WHERE ID_CAMARA IS NOT NULL GROUP BY ID_CAMARA"
               " HAVING COUNT(DISTINCT KIND) > 1)" << 0.0 << 0.0;
        QTest::newRow("stock in a chamber named for another kind")
            << "SELECT COUNT(*) FROM L WHERE (CHAMBER LIKE '%CONGELADOS%' AND KIND <> 'FROZEN')"
               " OR (CHAMBER LIKE '%RESFRIADOS%' AND KIND <> 'CHILLED') OR (CHAMBER LIKE '%TENDAL%' AND KIND <> 'HANGING')"
               " OR (CHAMBER LIKE '%MIÚDOS%' AND KIND <> 'OFFAL') OR (CHAMBER LIKE '%SEC%' AND KIND <> 'DRY')"
               " OR (TUNNEL = 1 AND KIND <> 'FROZEN')" << 0.0 << 0.0;
        QTest::newRow("hanging pieces on pallets") << "SELECT COUNT(*) FROM L WHERE TIPO = 'G' AND ID_PALLET IS NOT NULL"
                                                  << 0.0 << 0.0;
        QTest::newRow("hanging pieces in chambers") << share("L WHERE TIPO = 'G'", "ID_CAMARA IS NOT NULL") << 0.6 << 0.85;
        QTest::newRow("boxes on pallets at addresses")
            << share("L WHERE TIPO = 'E' AND ID_ENDERECO_ALMOXARIFADO IS NOT NULL", "ID_PALLET IS NOT NULL") << 0.7 << 0.9;
        QTest::newRow("tunnel stock older than a day") << "SELECT COUNT(*) FROM L WHERE TUNNEL = 1 AND AGE > 1" << 0.0 << 0.0;
        QTest::newRow("frozen boxes of today in a tunnel")
            << share("L WHERE KIND = 'FROZEN' AND AGE = 0 AND ID > 12", "TUNNEL = 1") << 0.5 << 0.8;

        // Age from each product's shelf life: most stock well within it,
        // a few percent past it, none far past it (the dozen fixed cases
        // aside).
        QTest::newRow("stock past its expiry") << share("L WHERE IN_STOCK", "AGE > SHELF") << 0.02 << 0.07;
        QTest::newRow("stock in the first half of its life")
            << share("L WHERE IN_STOCK AND AGE >= 0", "AGE <= SHELF / 2.0") << 0.6 << 0.8;
        QTest::newRow("stock far past its expiry")
            << "SELECT COUNT(*) FROM L WHERE ID > 12 AND AGE > SHELF * 1.25 + 2" << 0.0 << 0.0;
        QTest::newRow("oldest hanging piece, days") << "SELECT MAX(AGE) FROM L WHERE TIPO = 'G' AND ID > 12" << 12.0 << 20.0;
        QTest::newRow("hanging pieces past expiry") << share("L WHERE TIPO = 'G'", "AGE > SHELF") << 0.01 << 0.08;

        // Slaughter before production: quarters come from carcasses of a
        // day or a few days before, and the lots cover the labels' period.
        QTest::newRow("quarters not from the days before")
            << share("NUVRA_PCP__QUARTEIO Q JOIN L ON L.ID = Q.ID_LOTE_ENTRADA"
                     " JOIN NUVRA_PEC__REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE",
                     "CAST(L.DATA_PRODUCAO AS INTEGER) - R.DATA_ABATE NOT BETWEEN 1 AND 6") << 0.0 << 0.0;
        QTest::newRow("first lot after the first label, days")
            << "SELECT (SELECT MIN(DATA) FROM NUVRA_PEC__LOTE_ABATE) - (SELECT MIN(CAST(DATA_PRODUCAO AS INTEGER)) FROM L)"
            << -10.0 << -1.0;
        QTest::newRow("last lot before today, days")
            << QStringLiteral("SELECT %1 - (SELECT MAX(DATA) FROM NUVRA_PEC__LOTE_ABATE)").arg(dayCount(m_today))
            << 0.0 << 4.0;
        QTest::newRow("lots bought after slaughter")
            << "SELECT COUNT(*) FROM NUVRA_PEC__LOTE_ABATE L JOIN NUVRA_PEC__ORDEM_COMPRA_GADO O"
               " ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE O.DATA > L.DATA" << 0.0 << 0.0;
        QTest::newRow("registros dated apart from their lot")
            << "SELECT COUNT(*) FROM NUVRA_PEC__REGISTRO_ABATE R JOIN NUVRA_PEC__LOTE_ABATE L"
               " ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE WHERE R.DATA_ABATE <> L.DATA" << 0.0 << 0.0;

        // Slaughter lots can be traced from the labels: a hanging piece is a
        // quarter of its carcass (its nomenclature and class are the
        // carcass's for that band); most Tendal boxes were cut from quarters.
        QTest::newRow("hanging pieces without one quarter of their own")
            << "SELECT COUNT(*) FROM L WHERE TIPO = 'G'"
               " AND (SELECT COUNT(*) FROM NUVRA_PCP__QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = L.ID) <> 1" << 0.0 << 0.0;
        QTest::newRow("hanging pieces unlike their quarter's carcass")
            << "SELECT COUNT(*) FROM L JOIN NUVRA_PCP__QUARTEIO Q ON Q.ID_LOTE_ENTRADA = L.ID"
               " JOIN NUVRA_PEC__REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
               " LEFT JOIN NUVRA_PEC__CARCACA_PESAGEM P ON P.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM"
               " WHERE L.TIPO = 'G' AND (L.ID_QUALIDADE_CARCACA IS NOT P.ID_QUALIDADE_CARCACA"
               " OR L.ID_NOMENCLATURA_ABATE IS NOT CASE Q.BANDA WHEN 1 THEN R.ID_NOMENCLATURA_ABATE"
               " ELSE COALESCE(R.ID_NOMENCLATURA_ABATE_B, R.ID_NOMENCLATURA_ABATE) END)" << 0.0 << 0.0;
        QTest::newRow("Tendal boxes with a quarter")
            << share("L WHERE TIPO = 'E' AND TIPO_CLASSIFICACAO = 'CCO'",
                     "EXISTS (SELECT 1 FROM NUVRA_PCP__QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = L.ID)") << 0.55 << 0.75;

        // Products and orders.
        QTest::newRow("hanging products labelled as boxes")
            << "SELECT COUNT(*) FROM L JOIN NUVRA_VEN__PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
               " JOIN NUVRA_MAT__MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
               " WHERE (M.UNIDADE = 'PC') <> (L.TIPO = 'G')" << 0.0 << 0.0;
        QTest::newRow("half carcasses labelled as boxes")
            << "SELECT COUNT(*) FROM L WHERE DESCRICAO_PRODUTO LIKE 'MEIA CARCAÇA%' AND TIPO <> 'G'" << 0.0 << 0.0;
        QTest::newRow("half carcasses hanging") << "SELECT COUNT(*) FROM L WHERE DESCRICAO_PRODUTO LIKE 'MEIA CARCAÇA%'"
                                                << 100.0 << 1e9;
        QTest::newRow("standard boxes off their weight")
            << "SELECT COUNT(*) FROM NUVRA_VEN__PRODUTO WHERE (DESCRICAO LIKE '% CX 10 KG' AND PESO_PADRAO <> 10)"
               " OR (DESCRICAO LIKE '% CX 20 KG' AND PESO_PADRAO <> 20) OR (DESCRICAO LIKE '% CX 30 KG' AND PESO_PADRAO <> 30)"
            << 0.0 << 0.0;
        QTest::newRow("30 kg boxes") << "SELECT COUNT(*) FROM NUVRA_VEN__PRODUTO WHERE DESCRICAO LIKE '% CX 30 KG'"
                                     << 10.0 << 1e9;
        QTest::newRow("30 kg boxes filled off 30 kg")
            << share("L WHERE DESCRICAO_PRODUTO LIKE '% CX 30 KG' AND PESO IS NOT NULL", "PESO NOT BETWEEN 29.4 AND 30.6")
            << 0.0 << 0.0;
        QTest::newRow("contracts numbered in another year")
            << "SELECT COUNT(*) FROM NUVRA_VEN__ORDEM_VENDA WHERE ID_ORDEM_VENDA > 0 AND"
               " (SUBSTR(DESCRICAO, 10, 4) <> strftime('%Y', 2415018.5 + DATA_EMISSAO)"
               " OR (NUMERO_REFERENCIA_CLIENTE IS NOT NULL AND"
               "     CAST(SUBSTR(NUMERO_REFERENCIA_CLIENTE, -2) AS INTEGER) <> CAST(strftime('%Y', 2415018.5 + DATA_EMISSAO) AS INTEGER) % 100))"
            << 0.0 << 0.0;
        QTest::newRow("export customers without their market")
            << "SELECT COUNT(*) FROM NUVRA_VEN__ORDEM_VENDA WHERE"
               " (CLIENTE = 'SHANGHAI MEAT IMPORT CO.' AND ID_DESTINO_ABATE IS NOT 3)"
               " OR (CLIENTE IN ('EUROMEAT HANDELS GMBH', 'FRIGOMAR EXPORT TRADING') AND ID_DESTINO_ABATE IS NOT 2)"
               " OR (CLIENTE NOT IN ('SHANGHAI MEAT IMPORT CO.', 'EUROMEAT HANDELS GMBH', 'FRIGOMAR EXPORT TRADING')"
               "     AND ID_DESTINO_ABATE IN (2, 3))" << 0.0 << 0.0;
    }

    void rules()
    {
        QFETCH(QString, sql);
        QFETCH(double, low);
        QFETCH(double, high);
        const double v = value(sql);
        QVERIFY2(v >= low && v <= high, qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(v).arg(low).arg(high)));
    }
};

QTEST_GUILESS_MAIN(TestDemoPlant)
#include "tst_demo_plant.moc"
