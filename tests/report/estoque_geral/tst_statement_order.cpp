// Every statement orders its rows totally: no two rows the report can tell
// apart are left in the order the engine happens to read them (SQLite and
// PostgreSQL read them differently, and a long list of boxes then came out
// in another order on each). SQLite's reverse_unordered_selects reads every
// table the other way round: a total order gives the same rows in the same
// order both ways.

#include "support/StatementFixture.h"

#include "platform/db/DatabaseError.h"
#include "report/estoque_geral/Statements.h"

#include <QtTest>
#include <sqlite3.h>

class TestStatementOrder : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<StatementFixture>();
        // Ties the orders must break: two products of one description, two
        // lines without a description.
        fx->exec("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DESCRICAO_PRODUTO = 'COSTELA' WHERE SEQUENCIAL_PRODUTO = 1001");
        fx->exec("UPDATE NUVRA_VEN__LINHA SET DESCRICAO = NULL");
    }
    void cleanup() { fx.reset(); }

    void sameOrderWhicheverWayTablesAreRead_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("order");
        QTest::addColumn<double>("product");
        for (const QString &n : Statements::names()) {
            if (n == "Q_Parametros")
                continue;
            const QStringList blocks = Statements::blockNames(Statements::text(n));
            QStringList orders;
            for (const QString &b : blocks)
                if (b.startsWith("P_ORDER_"))
                    orders << b;
            if (orders.isEmpty())
                orders << QString();
            const bool list = Statements::text(n).contains(":P_SEQUENCIAL_PRODUTO");
            for (const QString &o : orders)
                for (const double product : list ? QList<double>{1001, 1002, 1005} : QList<double>{0})
                    QTest::addRow("%s %s %g", qPrintable(n), qPrintable(o), product) << n << o << product;
        }
    }
    void sameOrderWhicheverWayTablesAreRead()
    {
        QFETCH(QString, statement);
        QFETCH(QString, order);
        QFETCH(double, product);
        QStringList on;
        if (!order.isEmpty())
            on << order;
        QVariantMap params;
        if (product > 0)
            params.insert("P_SEQUENCIAL_PRODUTO", product);
        if (Statements::text(statement).contains(":TIPO_RELATORIO"))
            params.insert("TIPO_RELATORIO", 0.0);
        auto rows = [&] {
            QStringList out;
            for (const QVariantMap &row : fx->run(statement, on, params, false)) {
                QStringList c;
                for (const QString &col : fx->columns())
                    c << row.value(col.toUpper()).toString();
                out << c.join('|');
            }
            return out;
        };
        QStringList forwards, backwards;
        try {
            forwards = rows();
            QCOMPARE(sqlite3_exec(fx->handle(), "PRAGMA reverse_unordered_selects = ON", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            backwards = rows();
        } catch (const DatabaseError &e) {
            QFAIL(qPrintable(statement + ": " + e.message()));
        }
        if (forwards != backwards)
            qWarning().noquote() << "read forwards:\n  " + forwards.join("\n  ") << "\nread backwards:\n  "
                                        + backwards.join("\n  ");
        QVERIFY(forwards == backwards);
    }

private:
    std::unique_ptr<StatementFixture> fx;
};

QTEST_GUILESS_MAIN(TestStatementOrder)
#include "tst_statement_order.moc"
