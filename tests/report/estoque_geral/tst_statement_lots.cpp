// The slaughter-lot filter on every statement of the report, on the
// statement fixture (labels and their quarters as in StatementFixture.cpp).

#include "support/JourneyData.h"
#include "support/StatementFixture.h"

#include "platform/db/DatabaseError.h"
#include "report/estoque_geral/Statements.h"

#include <QtTest>

class TestStatementLots : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<StatementFixture>(); }
    void cleanup() { fx.reset(); }
    void lotFilterKeepsTheLotsLabels_data();
    void lotFilterKeepsTheLotsLabels();

private:
    std::unique_ptr<StatementFixture> fx;
};

void TestStatementLots::lotFilterKeepsTheLotsLabels_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<double>("product");
    QTest::addColumn<int>("session");     // the session's company
    QTest::addColumn<double>("company");  // the chosen company, 0: all
    QTest::addColumn<QVariantList>("lots");
    QTest::addColumn<QString>("labels");
    // The labels the lots hold (see the quarters of StatementFixture.cpp): a
    // lot number is one of the chosen company's, or with all companies one
    // of the session's.
    const struct
    {
        const char *name;
        int session;
        double company;
        QVariantList lots;
        const char *labels;
    } sets[] = {{"2401", 1, 0, {2401.0}, "6, 10, 13"},
                {"2402", 1, 0, {2402.0}, "1, 15"},
                {"2401 2402", 1, 0, {2401.0, 2402.0}, "1, 6, 10, 13, 15"},
                {"no such lot", 1, 0, {9999.0}, "0"},
                {"2401 of the session's company 2", 2, 0, {2401.0}, "16"},
                {"2401 of the chosen company 1", 2, 1, {2401.0}, "6, 10, 13"}};
    for (const QString &n : Statements::names()) {
        if (n == "Q_Parametros")
            continue;
        // A label list for the boxes of P1 and P2 and the pieces of P5.
        const bool list = Statements::text(n).contains(":P_SEQUENCIAL_PRODUTO");
        for (const double product : list ? QList<double>{1001, 1002, 1005} : QList<double>{0})
            for (const auto &set : sets)
                QTest::addRow("%s %g lot %s", qPrintable(n), product, set.name)
                    << n << product << set.session << set.company << set.lots << QString(set.labels);
    }
}

void TestStatementLots::lotFilterKeepsTheLotsLabels()
{
    // With the lot filter on, every statement of every break lists what it
    // lists over a stock of only the lots' labels: each branch restricts, a
    // label of two quarters stays one label, and what the statement's own
    // joins do to a label is left as it is.
    QFETCH(QString, statement);
    QFETCH(double, product);
    QFETCH(int, session);
    QFETCH(double, company);
    QFETCH(QVariantList, lots);
    QFETCH(QString, labels);
    const QStringList blocks = Statements::blockNames(Statements::text(statement));
    QStringList on;
    if (blocks.contains("P_ORDER_CODIGO"))
        on << "P_ORDER_CODIGO";
    QVariantMap params;
    if (company > 0) {
        on << "P_CODIGO_EMPRESA";
        params.insert("P_CODIGO_EMPRESA", company);
    }
    if (product > 0)
        params.insert("P_SEQUENCIAL_PRODUTO", product);
    auto cells = [](const QList<QVariantMap> &rows) {
        QStringList out;
        for (const QVariantMap &row : rows) {
            QStringList c;
            for (auto it = row.begin(); it != row.end(); ++it)
                c << it.key() + '=' + (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
            out << c.join('|');
        }
        out.sort();
        return out;
    };
    QStringList filtered, reference;
    try {
        setSessionCompany(fx->database(), session);
        fx->inList(1, lots);
        filtered = cells(fx->run(statement, on + QStringList{"P_LOTE_ABATE"}, params, false));
        StatementFixture lotsOnly;
        setSessionCompany(lotsOnly.database(), session);
        lotsOnly.exec("DELETE FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID NOT IN (" + labels + ")");
        reference = cells(lotsOnly.run(statement, on, params, false));
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(statement + ": " + e.message()));
    } catch (const std::exception &e) {
        QFAIL(qPrintable(statement + ": " + QString::fromUtf8(e.what())));
    }
    if (filtered != reference)
        qWarning().noquote() << "with the lots:\n  " + filtered.join("\n  ") << "\nover their labels:\n  " + reference.join("\n  ");
    QVERIFY(filtered == reference);
}

QTEST_GUILESS_MAIN(TestStatementLots)
#include "tst_statement_lots.moc"
