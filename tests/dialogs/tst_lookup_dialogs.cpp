// The three lookup dialogs as a person uses them. The grids while searching
// and sorting: the columns fill the grid when the dialog opens and keep
// doing so after a search (found rows, or none at all) and after a click on
// a title; no title is squeezed below its own width, and a sort of the same
// rows moves no column border. The keys: Enter and Esc in the open operator
// list choose or close the list, not the dialog.

#include "LookupFixture.h"

#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace
{
// Global5Report and Global5ReportMarcas are one dialog class; prepara tells them apart by the
// SELECT and the utilizaMultiplasSelecao flag it sets.
enum class Dialogo { Global5, Global5Report, Global5ReportMarcas, MultiplaSelecao5 };

const QString SqlLinha = QStringLiteral("SELECT codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha");
const QString SqlAlmox = QStringLiteral("SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", ativo"
                                        " FROM nuvra_mat.almoxarifado");
// The leading constant 0 column, SEL, goes only with the list that has utilizaMultiplasSelecao on;
// see prepara.
const QString SqlMarcas = QStringLiteral("SELECT 0 SEL, codigo_linha \"Código\", descricao \"Linha\","
                                         " codigo_linha * 10 \"Ordem\" FROM nuvra_ven.linha");
const QString SqlLotes = QStringLiteral("SELECT numero_lote \"Número Lote\", data \"Data Abate\","
                                        " sequencia \"Sequência\" FROM nuvra_pec.lote_abate");

// Takes one entry per column, 0 for a hidden one, so that list positions stay equal to column
// indexes and two lists can be compared border by border.
QList<int> larguras(QTableView *grid)
{
    QList<int> l;
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
        l << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    return l;
}

// The visible columns reach the grid's right edge (or beyond, with the grid
// scrolling sideways), and each is at least as wide as its title.
void confereForma(QTableView *grid, const char *momento)
{
    // A QVERIFY2 that fails in here returns from this helper only, so the caller has to ask
    // QTest::currentTestFailed() before it goes on. With a 600 pixel viewport, columns of 200, 150
    // and 250 pass, while 200, 150 and 240 leave a gap and fail.
    QHeaderView *h = grid->horizontalHeader();
    const int largura = grid->viewport()->width();
    QVERIFY2(h->length() >= largura,
             qPrintable(QStringLiteral("%1: the columns take %2 of the grid's %3 pixels")
                            .arg(QLatin1String(momento)).arg(h->length()).arg(largura)));
    // Columns wider than the grid are accepted only if the scroll bar has a range; otherwise the
    // last ones could not be reached.
    if (h->length() > largura)
        QVERIFY2(grid->horizontalScrollBar()->maximum() > 0, momento);
    for (int c = 0; c < h->count(); ++c) {
        // A column without a title has nothing to fit, so its width is free.
        if (grid->isColumnHidden(c) || h->model()->headerData(c, Qt::Horizontal).toString().isEmpty())
            continue;
        QVERIFY2(h->sectionSize(c) >= h->sectionSizeHint(c),
                 qPrintable(QStringLiteral("%1: column %2 is %3 wide, its title needs %4")
                                .arg(QLatin1String(momento)).arg(c).arg(h->sectionSize(c)).arg(h->sectionSizeHint(c))));
    }
}

// Goes through key events rather than setText, so that the dialog's own key handling starts the
// search.
void digitaEPesquisa(QDialog &d, const QString &texto)
{
    auto *e = d.findChild<QLineEdit *>(QStringLiteral("Word_Search"));
    QVERIFY(e);
    e->setFocus(Qt::TabFocusReason);
    // Selecting first lets Backspace remove the text of an earlier search; without it "nada disso"
    // would be added to the "o" typed before.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

// A dialog of each kind with its Open, as the window's lookups call it.
struct Aberto
{
    std::unique_ptr<QDialog> dialogo;
    // Holds a plain pointer to the dialog, so it may be called only while dialogo still owns it.
    std::function<void()> abre;
};

// Builds the dialog but does not open it: the test must first register its steps with quandoAberto
// and then call abre.
Aberto prepara(Dialogo dialogo, Database &db)
{
    Aberto a;
    switch (dialogo) {
    case Dialogo::Global5: {
        auto *g = new TF_PesquisaGlobal5(nullptr, &db);
        a.dialogo.reset(g);
        // Captures g and not a, since a is a local that is gone once prepara returns.
        a.abre = [g] { g->Open(SqlLinha, 1, 2, 3, pgWordSearch, QString()); };
        break;
    }
    case Dialogo::Global5Report:
    case Dialogo::Global5ReportMarcas: {
        auto *r = new TF_PesquisaGlobal5Report(nullptr, &db);
        a.dialogo.reset(r);
        const bool marcas = dialogo == Dialogo::Global5ReportMarcas;
        // The parameters are set inside the lambda so that they are in place right before each
        // Open.
        a.abre = [r, marcas] {
            r->parametrosPesquisa.Sql = marcas ? SqlMarcas : SqlAlmox;
            r->parametrosPesquisa.utilizaMultiplasSelecao = marcas;
            r->Open();
        };
        break;
    }
    case Dialogo::MultiplaSelecao5: {
        auto *m = new TF_PesquisaMultiplaSelecao5(nullptr, &db);
        a.dialogo.reset(m);
        a.abre = [m] { m->Open(SqlLotes, 1, 1, 3, pgWordSearchMultiplaSelecao, QString()); };
        break;
    }
    }
    return a;
}
}

// The fixture is made once for the whole class, while each data row builds its own dialog on
// fx->db and destroys it when the row ends.
class TstLookupDialogs : public QObject
{
    Q_OBJECT

    LookupFixture *fx = nullptr;

private slots:
    void initTestCase() { fx = new LookupFixture; }
    void cleanupTestCase() { delete fx; }
    // Runs after failed rows too. The handler set in columnsKeepFillingTheGrid refers to that
    // function's local erros and must not outlive it.
    void cleanup() { ErrorGuard::setHandler(nullptr); }

    void columnsKeepFillingTheGrid_data()
    {
        QTest::addColumn<Dialogo>("dialogo");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("achaVarias");   // a text two or more rows contain
        QTest::addColumn<bool>("ordena");          // the titles sort
        QTest::newRow("single choice") << Dialogo::Global5 << "DBGrid1" << "o" << true;
        // With ordena false the title click is skipped; the checks on opening and after both
        // searches still run.
        QTest::newRow("list with active filter") << Dialogo::Global5Report << "cxGrid1" << "o" << false;
        QTest::newRow("list with check marks") << Dialogo::Global5ReportMarcas << "cxGrid1" << "o" << false;
        QTest::newRow("multiple selection") << Dialogo::MultiplaSelecao5 << "DBGrid1" << "240" << true;
    }
    void columnsKeepFillingTheGrid()
    {
        QFETCH(Dialogo, dialogo);
        QFETCH(QString, grade);
        QFETCH(QString, achaVarias);
        QFETCH(bool, ordena);
        QStringList erros;
        // Errors are gathered instead of shown, and the comparison at the end prints their texts
        // if there were any.
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { erros << ErrorGuard::messageOf(e); });
        const Aberto a = prepara(dialogo, fx->db);
        QDialog *d = a.dialogo.get();

        // Becomes true only on the last line of the callback. A failed check inside returns from
        // the lambda alone, and a callback that never ran would otherwise look like a pass.
        bool visto = false;
        quandoAberto(*d, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            auto *grid = d->findChild<QTableView *>(grade);
            QVERIFY(grid);
            QVERIFY(grid->model()->rowCount() > 2);
            confereForma(grid, "opened");
            // Stops here after a failure in confereForma, which would otherwise be followed by
            // steps on a grid already known to be wrong.
            if (QTest::currentTestFailed())
                return;

            digitaEPesquisa(*d, achaVarias);
            // Return in the search box must search and leave the dialog open.
            QVERIFY(d->isVisible());
            QVERIFY(grid->model()->rowCount() >= 2);
            confereForma(grid, "after a search");
            if (QTest::currentTestFailed())
                return;

            if (ordena) {
                // Taken after the search, so that the sort is the only thing between the two
                // measurements.
                const QList<int> antes = larguras(grid);
                // The second column's title.
                QHeaderView *h = grid->horizontalHeader();
                // Clicks the middle of the title, away from the borders, where a press would start
                // a resize. A section that begins at 80 and is 200 wide is clicked at x = 180. The
                // event goes to the viewport because that is the widget that receives the header's
                // mouse input.
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2));
                QCOMPARE(larguras(grid), antes);
                confereForma(grid, "after a sort");
                if (QTest::currentTestFailed())
                    return;
            }

            // A text meant to match no row: the emptied grid must keep its columns filled as well.
            digitaEPesquisa(*d, QStringLiteral("nada disso"));
            QVERIFY(d->isVisible());
            QCOMPARE(grid->model()->rowCount(), 0);
            confereForma(grid, "after a search that found nothing");
            visto = true;
        });
        a.abre();
        // Asked only if nothing failed before, so that one failure is not reported twice.
        if (!QTest::currentTestFailed())
            QVERIFY(visto);
        QCOMPARE(erros, QStringList());
    }

    // The operator list opened with the mouse, then the keyboard: Enter takes
    // the operator under the cursor, Esc closes the list; the dialog stays.
    void keysOfAnOpenList_data()
    {
        QTest::addColumn<Dialogo>("dialogo");
        QTest::newRow("single choice") << Dialogo::Global5;
        QTest::newRow("list with active filter") << Dialogo::Global5Report;
        QTest::newRow("multiple selection") << Dialogo::MultiplaSelecao5;
    }
    void keysOfAnOpenList()
    {
        QFETCH(Dialogo, dialogo);
        const Aberto a = prepara(dialogo, fx->db);
        QDialog *d = a.dialogo.get();
        bool visto = false;
        quandoAberto(*d, [&] {
            // Focus and popups depend on the window being active, so being exposed is not enough
            // here.
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto *operadores = d->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
            QVERIFY(operadores);
            // A fixed starting point: the two Down keys below count from this entry to "Contendo".
            operadores->setCurrentIndex(0);   // "Iniciado"
            QTest::mouseClick(operadores, Qt::LeftButton);
            QTRY_VERIFY(QApplication::activePopupWidget());
            // With the list open, the focus widget is the one a real keyboard would reach, so the
            // keys are sent there and not to the combo box.
            QWidget *lista = QApplication::focusWidget();
            QVERIFY(lista);
            QTest::keyClick(lista, Qt::Key_Down);
            QTest::keyClick(lista, Qt::Key_Down);
            QTest::keyClick(lista, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            // Return and Esc both have a meaning for a QDialog too, so a key the list let through
            // could close it.
            QVERIFY2(d->isVisible(), "Enter in the list closed the dialog");
            QCOMPARE(operadores->currentText(), QStringLiteral("Contendo"));

            QTest::mouseClick(operadores, Qt::LeftButton);
            QTRY_VERIFY(QApplication::activePopupWidget());
            // Esc closes the list without choosing, so the operator taken with Enter has to
            // remain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY2(d->isVisible(), "Esc in the list closed the dialog");
            QCOMPARE(operadores->currentText(), QStringLiteral("Contendo"));
            visto = true;
        });
        a.abre();
        if (!QTest::currentTestFailed())
            QVERIFY(visto);
    }
};

QTEST_MAIN(TstLookupDialogs)
#include "tst_lookup_dialogs.moc"
