/*
 * Checks how the base form treats the keyboard and its exit button: Enter moves the focus on,
 * except in a memo or a marked grid, and Esc or Sair closes the form. Each test gets a newly built
 * SampleForm, shown and active, because key and focus checks need an active window. A test puts
 * the focus on one control, sends it a key and then looks at the focus, the current cell or the
 * form's visibility.
 */
#include "dialogs/TF_Single_Form5.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace
{
// A form with one control of each kind, in this tab order.
class SampleForm : public TF_Single_Form5
{
public:
    // The order of the add calls matters: Qt builds the tab chain in creation order, and the Enter
    // tests expect the next control in it. Both grids share one model and differ only in the mark,
    // so a different reaction to Enter comes from markAsDatabaseGrid.
    SampleForm()
    {
        auto *layout = clientArea()->layout();
        edFirst = add<QLineEdit>("edFirst");
        memo = add<QPlainTextEdit>("memo");
        dbGrid = add<QTableView>("dbGrid");
        plainGrid = add<QTableView>("plainGrid");
        edLast = add<QLineEdit>("edLast");
        model.setRowCount(2);
        model.setColumnCount(3);
        dbGrid->setModel(&model);
        plainGrid->setModel(&model);
        markAsDatabaseGrid(dbGrid);
        Q_UNUSED(layout);
    }

    template<class W>
    W *add(const char *name)
    {
        auto *w = new W(clientArea());
        w->setObjectName(QString::fromLatin1(name));
        clientArea()->layout()->addWidget(w);
        return w;
    }

    // Shared data, but each view keeps its own selection model, so the current cell of one grid
    // does not move the other's.
    QStandardItemModel model;
    // Not owned here: the client area is the parent of these widgets and deletes them.
    QLineEdit *edFirst, *edLast;
    QPlainTextEdit *memo;
    QTableView *dbGrid, *plainGrid;
};
}

class TstBaseForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleForm> form;

    void focusOn(QWidget *w)
    {
        // Focus changes may need the event loop, so the check below retries instead of looking
        // once.
        w->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void init()
    {
        form = std::make_unique<SampleForm>();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void toolBarStartsWithSair()
    {
        auto *bar = form->findChild<QToolBar *>("ToolBar1");
        auto *sair = form->findChild<QToolButton *>("B_Sair");
        QVERIFY(bar && sair);
        QCOMPARE(sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(sair->toolTip(), QStringLiteral("Fechar a tela"));
        QCOMPARE(bar->widgetForAction(bar->actions().first()), sair);
        QVERIFY(form->findChild<QWidget *>("Panel_Separator_1"));
    }

    void enterInEditMovesOnWithoutReachingTheEdit()
    {
        focusOn(form->edFirst);
        // A line edit emits this signal when it receives Enter, so a count of 0 shows that the
        // form took the key first.
        QSignalSpy returned(form->edFirst, &QLineEdit::returnPressed);
        QTest::keyClick(form->edFirst, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->memo);
        QCOMPARE(returned.count(), 0);
        // The keypad Enter key counts as Enter.
        focusOn(form->edFirst);
        QTest::keyClick(form->edFirst, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), form->memo);
    }

    void enterInMemoStartsANewLine()
    {
        focusOn(form->memo);
        QTest::keyClicks(form->memo, "ab");
        QTest::keyClick(form->memo, Qt::Key_Return);
        QTest::keyClicks(form->memo, "c");
        QCOMPARE(form->memo->toPlainText(), QStringLiteral("ab\nc"));
        QCOMPARE(QApplication::focusWidget(), form->memo);
    }

    void enterInDatabaseGridMovesTheColumn_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("first column goes to the second") << 0 << 1;
        // The model has three columns, 0 to 2, so 2 is the last.
        QTest::newRow("last column wraps to the first") << 2 << 0;
    }

    void enterInDatabaseGridMovesTheColumn()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        focusOn(form->dbGrid);
        // Row 1 is the last row, and wrapping from column 2 must land on column 0 of this same
        // row.
        form->dbGrid->setCurrentIndex(form->model.index(1, from));
        QTest::keyClick(form->dbGrid, Qt::Key_Return);
        QCOMPARE(form->dbGrid->currentIndex(), form->model.index(1, to));
        QCOMPARE(QApplication::focusWidget(), form->dbGrid);
    }

    void enterInDatabaseGridSkipsHiddenColumns()
    {
        // With column 1 hidden, Enter must go from 0 straight to 2.
        form->dbGrid->setColumnHidden(1, true);
        focusOn(form->dbGrid);
        form->dbGrid->setCurrentIndex(form->model.index(0, 0));
        QTest::keyClick(form->dbGrid, Qt::Key_Return);
        QCOMPARE(form->dbGrid->currentIndex(), form->model.index(0, 2));
    }

    void enterInAnUnmarkedGridMovesTheFocus()
    {
        focusOn(form->plainGrid);
        form->plainGrid->setCurrentIndex(form->model.index(0, 0));
        QTest::keyClick(form->plainGrid, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->edLast);
        // The key only moved the focus; the grid's own current cell stays put.
        QCOMPARE(form->plainGrid->currentIndex(), form->model.index(0, 0));
    }

    void escClosesFromAnyControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("edit") << "edFirst";
        QTest::newRow("memo") << "memo";
        QTest::newRow("database grid") << "dbGrid";
    }

    void escClosesFromAnyControl()
    {
        QFETCH(QString, control);
        auto *w = form->findChild<QWidget *>(control);
        QVERIFY(w);
        focusOn(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!form->isVisible());
    }

    void sairButtonClosesAModalForm()
    {
        // init has already shown the form without modality, which a visible window cannot change,
        // so it is hidden before exec.
        form->hide();
        auto *sair = form->findChild<QToolButton *>("B_Sair");
        QVERIFY(sair);
        // Queued first because exec blocks; the click is delivered inside its event loop.
        QTimer::singleShot(0, sair, &QToolButton::click);
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(TstBaseForms)
#include "tst_baseforms.moc"
