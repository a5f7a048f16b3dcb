/*
 * Drives the multiple-selection lookup dialog with simulated clicks and keys and checks the list
 * of lot numbers that Open returns. Each test builds a dialog on the shared fixture's database,
 * hands quandoAberto the steps to run while the dialog is up, and then calls Open, whose result
 * reflects how those steps closed it. The steps must therefore be registered before Open, and what
 * they capture is compared after it returns.
 */
#include "LookupFixture.h"

#include "dialogs/PesquisaModelo.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"
#include "platform/ui/ErrorGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{
// The slaughter-lot lookup of the filter form, newest first.
const QString SqlLotes = QStringLiteral(
    "select lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
    "  from nuvra_pec.lote_abate lo\n"
    " order by lo.data desc");
}

class TstPesquisaMultiplaSelecao5 : public QObject
{
    Q_OBJECT
private:
    // Made once for the whole class; each dialog borrows its db by pointer, so the fixture has to
    // outlive the dialogs.
    LookupFixture *fx = nullptr;

    // Ends the program when the widget is missing, so callers use the pointer without a null
    // check. The widget still belongs to the dialog.
    template<class W> W *w(QDialog &d, const char *nome)
    {
        W *p = d.findChild<W *>(QString::fromLatin1(nome));
        if (!p)
            qFatal("widget %s not found", nome);
        return p;
    }

private slots:
    void initTestCase() { fx = new LookupFixture; }
    void cleanupTestCase() { delete fx; }

    // Rows count from 0 in the newest-first grid, so until a sort row N holds lot 2406 - N: "ctrl
    // 3" picks 2403.
    void selection_data()
    {
        // Steps: "c N" click row N, "ctrl N" Ctrl+click, "shift-down" Shift+Down,
        // "tudo" Selecionar Tudo, "busca T" search for T, "titulo N" click title N.
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("Ctrl+click two lots, in selection order")
            << QStringList{"ctrl 3", "ctrl 1"} << QStringList{"2403", "2405"};
        QTest::newRow("Ctrl+click again unselects")
            << QStringList{"ctrl 0", "ctrl 2", "ctrl 2"} << QStringList{"2406"};
        QTest::newRow("plain click selects that row alone")
            << QStringList{"ctrl 0", "ctrl 1", "c 4"} << QStringList{"2402"};
        QTest::newRow("Shift with arrows extends")
            << QStringList{"c 1", "shift-down", "shift-down"} << QStringList{"2405", "2404", "2403"};
        QTest::newRow("Selecionar Tudo") << QStringList{"tudo"}
                                          << QStringList{"2406", "2405", "2404", "2403", "2402", "2401"};
        // Row 4 is 2402; selecting everything then appends the other five in grid order without
        // moving it.
        QTest::newRow("Selecionar Tudo keeps earlier picks first")
            << QStringList{"ctrl 4", "tudo"} << QStringList{"2402", "2406", "2405", "2404", "2403", "2401"};
        QTest::newRow("nothing selected") << QStringList{} << QStringList{};
        QTest::newRow("a search empties the selection") << QStringList{"ctrl 0", "busca 240"} << QStringList{};
        // The title click puts the lowest lot on top, so row 0 is now 2401. Had the first pick,
        // 2406, survived the sort, the result would hold two lots.
        QTest::newRow("a sort empties the selection")
            << QStringList{"ctrl 0", "titulo 0", "ctrl 0"} << QStringList{"2401"};
        QTest::newRow("one row found is the result") << QStringList{"ctrl 0", "busca 2404"} << QStringList{"2404"};
    }
    void selection()
    {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, esperado);
        TF_PesquisaMultiplaSelecao5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            if (!QTest::qWaitForWindowActive(&d))
                return;
            auto *g = w<QTableView>(d, "DBGrid1");
            g->setFocus();
            // The dialog opens with "Data Abate" chosen, as defaultsAndOrderField checks, so the
            // column is changed before a "busca" step looks for a lot number.
            auto *c1 = w<QComboBox>(d, "ComboBox1");
            c1->setCurrentIndex(0);
            for (const QString &p : passos) {
                // Everything after the first space: "ctrl 3" gives "3". A step without a number,
                // such as "tudo", converts to row 0, but its branch does not use the point.
                const QString arg = p.section(' ', 1);
                const QPoint centro = g->visualRect(d.modelo()->index(arg.toInt(), 0)).center();
                if (p.startsWith("ctrl"))
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, centro);
                else if (p.startsWith("c "))
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
                else if (p == "shift-down")
                    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
                else if (p == "tudo")
                    w<QToolButton>(d, "B_SelecionarTudo")->click();
                else if (p.startsWith("titulo"))
                    d.DBGrid1TitleClick(arg.toInt());
                else if (p.startsWith("busca")) {
                    w<QLineEdit>(d, "Word_Search")->setText(arg);
                    d.B_LocalizaClick();
                }
            }
            // A step may already have closed the dialog; OK is clicked only if it is still up.
            if (d.isVisible())
                d.B_OKClick();
        });
        const auto r = d.Open(SqlLotes, 1, 2, 3, pgWordSearchMultiplaSelecao, "");
        // Accepting with nothing selected still gives a value, an empty list; only a missing value
        // means there was no choice, as in cancelReturnsNone.
        QVERIFY(r.has_value());
        QCOMPARE(*r, esperado);
    }

    void doubleClickAcceptsWithCurrentSelection()
    {
        TF_PesquisaMultiplaSelecao5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            auto *g = w<QTableView>(d, "DBGrid1");
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              g->visualRect(d.modelo()->index(5, 0)).center());
            // Row 2 is clicked and then double-clicked with Ctrl held, which may toggle it more
            // than once. The final check therefore asks only for 2401, the lot of row 5, which is
            // clicked once.
            const QPoint p = g->visualRect(d.modelo()->index(2, 0)).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
            QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
            QTRY_VERIFY(!d.isVisible());
        });
        const auto r = d.Open(SqlLotes, 1, 2, 3, pgWordSearchMultiplaSelecao, "");
        QVERIFY(r.has_value());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(r->contains("2401"));
    }

    void cancelReturnsNone()
    {
        TF_PesquisaMultiplaSelecao5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            // Everything is selected first, so the missing result shows that cancelling drops the
            // picks, not that there were none.
            d.B_SelecionarTudoClick();
            d.B_CancelaClick();
        });
        QVERIFY(!d.Open(SqlLotes, 1, 2, 3, pgWordSearchMultiplaSelecao, "").has_value());
    }

    void defaultsAndOrderField()
    {
        TF_PesquisaMultiplaSelecao5 d(nullptr, &fx->db);
        // Filled while the dialog is open and compared after Open, because a failing QCOMPARE
        // inside the lambda would leave only the lambda.
        QString coluna, operador;
        QStringList primeiras, sql;
        quandoAberto(d, [&] {
            coluna = w<QComboBox>(d, "ComboBox1")->currentText();
            operador = w<QComboBox>(d, "ComboBox2")->currentText();
            for (int i = 0; i < 2; ++i)
                primeiras << d.modelo()->data(d.modelo()->index(i, 0)).toString();
            sql = d.query().sql();
        });
        d.Open(SqlLotes, 1, 2, 3, pgWordSearchMultiplaSelecao, "Sequência");
        QCOMPARE(coluna, QString("Data Abate"));
        QCOMPARE(operador, QString("Contendo"));
        QCOMPARE(sql.last(), QString("ORDER BY \"Sequência\""));
        // The order field replaces the caller's newest-first order.
        QCOMPARE(primeiras, QStringList({"2401", "2402"}));
    }
};

QTEST_MAIN(TstPesquisaMultiplaSelecao5)
#include "tst_pesquisamultiplaselecao5.moc"
