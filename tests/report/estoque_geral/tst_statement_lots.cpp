// The slaughter-lot filter on every statement of the report, on the
// statement fixture (labels and their quarters as in StatementFixture.cpp).

#include "support/JourneyData.h"
#include "support/StatementFixture.h"

#include "platform/db/DatabaseError.h"
#include "report/estoque_geral/Statements.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace
{
// The labels the lots hold (see the quarters of StatementFixture.cpp): a lot
// number is one of the chosen company's, or with all companies one of the
// session's.
struct LotChoice
{
    const char *name;
    int session;      // the session's company
    double company;   // the chosen company, 0: all
    QVariantList lots;
    const char *labels;
};

const LotChoice kChoices[] = {{"2401", 1, 0, {2401.0}, "6, 10, 13"},
                              {"2402", 1, 0, {2402.0}, "1, 15"},
                              {"2401 2402", 1, 0, {2401.0, 2402.0}, "1, 6, 10, 13, 15"},
                              {"no such lot", 1, 0, {9999.0}, "0"},
                              {"2401 of the session's company 2", 2, 0, {2401.0}, "16"},
                              {"2401 of the chosen company 1", 2, 1, {2401.0}, "6, 10, 13"}};

// A choice's two databases: the fixture with the lots in the IN-list, and
// the fixture left with only the lots' labels. The statements only read them.
struct ChoiceDatabases
{
    StatementFixture withList;
    StatementFixture lotsOnly;

    explicit ChoiceDatabases(const LotChoice &c)
    {
        setSessionCompany(withList.database(), c.session);
        withList.inList(1, c.lots);
        setSessionCompany(lotsOnly.database(), c.session);
        lotsOnly.exec(QStringLiteral("DELETE FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID NOT IN (%1)").arg(QLatin1String(c.labels)));
    }
};
} // namespace

class TestStatementLots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lotFilterKeepsTheLotsLabels_data();
    void lotFilterKeepsTheLotsLabels();

private:
    std::vector<std::unique_ptr<ChoiceDatabases>> databases;   // one a choice, in kChoices' order
};

void TestStatementLots::initTestCase()
{
    try {
        for (const LotChoice &c : kChoices)
            databases.push_back(std::make_unique<ChoiceDatabases>(c));
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

void TestStatementLots::lotFilterKeepsTheLotsLabels_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<double>("product");
    QTest::addColumn<int>("choice");   // in kChoices
    for (const QString &n : Statements::names()) {
        if (n == "Q_Parametros")
            continue;
        // A label list for the boxes of P1 and P2 and the pieces of P5.
        const bool list = Statements::text(n).contains(":P_SEQUENCIAL_PRODUTO");
        for (const double product : list ? QList<double>{1001, 1002, 1005} : QList<double>{0})
            for (int c = 0; c < int(std::size(kChoices)); ++c)
                QTest::addRow("%s %g lot %s", qPrintable(n), product, kChoices[c].name) << n << product << c;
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
    QFETCH(int, choice);
    const double company = kChoices[choice].company;
    ChoiceDatabases &db = *databases[size_t(choice)];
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
        filtered = cells(db.withList.run(statement, on + QStringList{"P_LOTE_ABATE"}, params, false));
        reference = cells(db.lotsOnly.run(statement, on, params, false));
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
