/*
 * Drives the focus-leaving rules and two input widgets in a real window with three line edits. A
 * change of focus runs the exit handler of the field left and then decides whether the value was
 * taken; exceptions from a handler go to the shared error handler, and messages go to a recorder
 * so that no modal box blocks the run. Focus events need an active window, so the tests that move
 * the focus wait for activation first. Tests that install an error handler put nullptr back.
 */
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

class TstUiWidgets : public QObject
{
    Q_OBJECT

    struct Window
    {
        QWidget w;
        // The edits are children of w, which deletes them when the struct goes out of scope; tests
        // never delete them.
        QLineEdit *a = new QLineEdit(&w);
        QLineEdit *b = new QLineEdit(&w);
        QLineEdit *c = new QLineEdit(&w);
        Window()
        {
            auto *l = new QVBoxLayout(&w);
            l->addWidget(a);
            l->addWidget(b);
            l->addWidget(c);
            w.show();
            // Activation is only requested here and arrives later through the event loop, hence
            // the qWaitForWindowActive() in the tests.
            w.activateWindow();
        }
    };

private slots:
    void exitReasons_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("isExit");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("backtab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
        // This is the reason setFocus() sends when code gives none, so a move made by code counts
        // as an exit like one made by the user.
        QTest::newRow("code") << int(Qt::OtherFocusReason) << true;
        // The window losing activation or a popup opening is no exit.
        QTest::newRow("window deactivated") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("popup") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << false;
    }
    void exitReasons()
    {
        QFETCH(int, reason);
        QFETCH(bool, isExit);
        Window win;
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        int exits = 0, enters = 0;
        FocusExit::onExit(win.a, [&] { ++exits; });
        FocusExit::onEnter(win.b, [&] { ++enters; });
        // The focus has to be in a first: without it, focusing b would send a no focus-out event
        // and there would be nothing to count.
        win.a->setFocus(Qt::OtherFocusReason);
        QVERIFY(win.a->hasFocus());
        win.b->setFocus(Qt::FocusReason(reason));
        // Focus moves to b in every row, but only the reason decides: "tab" expects one exit and
        // one enter, "popup" expects none of either.
        QCOMPARE(exits, isExit ? 1 : 0);
        QCOMPARE(enters, isExit ? 1 : 0);
    }

    void failingExitHandlerGoesToTheErrorHandler()
    {
        Window win;
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QString seen;
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { seen = ErrorGuard::messageOf(e); });
        FocusExit::onExit(win.a, [] { throw std::runtime_error("ORA-01722: invalid number"); });
        win.a->setFocus(Qt::OtherFocusReason);
        win.b->setFocus(Qt::TabFocusReason);
        // The handler refers to the local seen, so it is removed before a check can return from
        // the test.
        ErrorGuard::setHandler(nullptr);
        QCOMPARE(seen, QStringLiteral("ORA-01722: invalid number"));
        // The field that failed keeps the focus, to be corrected.
        QTRY_VERIFY(win.a->hasFocus());
    }

    void focusBackFromAnExitHandlerUndoesTheMove()
    {
        // A refused code keeps the focus in its field; the field the user
        // tabbed to must not see an exit of its own.
        Window win;
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        int exitsOfB = 0;
        bool refuse = true;
        FocusExit::onExit(win.a, [&] {
            QVERIFY(FocusExit::inExitHandler());
            // Only the first exit is refused. The flag is cleared before the focus is moved, so a
            // later exit of a passes.
            if (refuse) {
                refuse = false;
                FocusExit::setFocus(win.a);
            }
        });
        FocusExit::onExit(win.b, [&] { ++exitsOfB; });
        win.a->setFocus(Qt::OtherFocusReason);
        win.b->setFocus(Qt::TabFocusReason);
        // Polled, because the focus may come back only through a later event and not within the
        // setFocus() call above.
        QTRY_VERIFY(win.a->hasFocus());
        QCOMPARE(exitsOfB, 0);
        // The mark for a running exit handler must be gone once the move is over, or later moves
        // would look as if they came from inside a handler.
        QVERIFY(!FocusExit::inExitHandler());
    }

    // Leaving a control tells whether its exit handler took the value.
    void leaveTellsWhetherTheValueWasTaken_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no handler") << "" << true;
        QTest::newRow("handler passes") << "pass" << true;
        QTest::newRow("handler fails") << "throw" << false;
        QTest::newRow("handler shows a message") << "message" << false;
        QTest::newRow("handler keeps the focus") << "focus" << false;
    }
    void leaveTellsWhetherTheValueWasTaken()
    {
        QFETCH(QString, handler);
        QFETCH(bool, taken);
        Window win;
        // Takes the warning of the "message" row, which would otherwise open a modal box and wait
        // for a user.
        MessageRecorder rec;
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        // Swallows the exception of the "throw" row without a message, so the refusal there has to
        // come from the exception itself.
        ErrorGuard::setHandler([](std::exception_ptr, QWidget *) {});
        if (!handler.isEmpty())
            FocusExit::onExit(win.a, [&] {
                if (handler == QLatin1String("throw"))
                    throw std::runtime_error("bad value");
                if (handler == QLatin1String("message"))
                    Messages::warning(win.a, QStringLiteral("Campo inválido"));
                if (handler == QLatin1String("focus"))
                    FocusExit::setFocus(win.a);
            });
        win.a->setFocus(Qt::OtherFocusReason);
        // The focus is gone right after the call in every row, so the result is the only sign of a
        // refusal. A handler that merely shows a message counts as refusing, even though it
        // returns normally.
        QCOMPARE(FocusExit::leave(win.a), taken);
        QVERIFY(!win.a->hasFocus());
        // A later leaving that passes is not marked by the former refusal.
        if (handler != QLatin1String("focus")) {
            win.b->setFocus(Qt::OtherFocusReason);
            QVERIFY(FocusExit::leave(win.b));
        }
        ErrorGuard::setHandler(nullptr);
    }

    void dateEditStartsEmptyAndTakesTypedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        // Only digits are typed, in the order day, month, year; the field supplies the slashes.
        // 01052024 is 1 May 2024, not 5 January.
        QTest::newRow("valid") << "01052024" << QDate(2024, 5, 1);
        QTest::newRow("leap day") << "29022024" << QDate(2024, 2, 29);
        QTest::newRow("nothing typed") << "" << QDate();
    }
    void dateEditStartsEmptyAndTakesTypedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        Window win;
        MessageRecorder rec;
        auto *d = new DateEdit(&win.w);
        win.w.layout()->addWidget(d);
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QVERIFY(d->isEmpty());
        QVERIFY(!d->date().isValid());
        d->setFocus(Qt::OtherFocusReason);
        // Typed digits go in at the cursor, so it is put at the start of the field without
        // selecting anything.
        d->home(false);
        QTest::keyClicks(d, typed);
        win.a->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->date(), expected);
        QCOMPARE(d->isEmpty(), !expected.isValid());
        // Leaving an empty field is accepted in silence too: the row with nothing typed expects no
        // message and an invalid date.
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(win.a->hasFocus());
    }

    // A text that is no date is refused on leaving: the user is told, the
    // text and the focus stay, and the field keeps its last valid date.
    void dateEditRefusesAnImpossibleDate_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("31 of February") << QDate() << "31022023" << "31/02/2023";
        QTest::newRow("incomplete") << QDate() << "0105" << "01/05/____";
        // The refused text and the stored date part here: the field shows 01/13/2024 while date()
        // still gives 10 May 2024.
        QTest::newRow("month 13 over a date") << QDate(2024, 5, 10) << "01132024" << "01/13/2024";
    }
    void dateEditRefusesAnImpossibleDate()
    {
        QFETCH(QDate, before);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Window win;
        MessageRecorder rec;
        auto *d = new DateEdit(&win.w);
        win.w.layout()->addWidget(d);
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        // Two rows pass an invalid QDate, so for them the last valid date to keep is no date at
        // all.
        d->setDate(before);
        d->setFocus(Qt::OtherFocusReason);
        // Selected so that the digits replace a date already shown instead of being typed into it.
        d->selectAll();
        QTest::keyClicks(d, typed);
        win.a->setFocus(Qt::TabFocusReason);
        // Comparing the whole list also proves that the refusal is told once, although the focus
        // goes out and comes back.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Data inválida: ") + shown});
        QTRY_VERIFY(d->hasFocus());
        QCOMPARE(d->displayText(), shown);
        QCOMPARE(d->date(), before);
        // The window losing the activation is no leaving: no second message.
        win.a->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(rec.texts().size(), 1);
        // Clearing drops both the refused text and the date kept behind it; in the month 13 row
        // date() goes from 10 May 2024 to invalid.
        d->clearDate();
        QVERIFY(d->isEmpty());
        QCOMPARE(d->date(), QDate());
    }

    void radioGroupChoosesByIndex()
    {
        RadioGroup g;
        g.setObjectName("rg");
        g.setColumns(3);
        g.setItems({"Listar", "Não Listar", "Lista somente bloqueadas"});
        // Filling in items chooses none of them; -1 stands for no choice.
        QCOMPARE(g.itemIndex(), -1);
        QSignalSpy changed(&g, &RadioGroup::itemIndexChanged);
        QSignalSpy clicked(&g, &RadioGroup::clicked);
        g.setItemIndex(2);
        QCOMPARE(g.itemIndex(), 2);
        QVERIFY(g.button(2)->isChecked());
        // A button is named after the group's object name and its index: "rg" and 2 give "rg_2".
        // The group is named before its items are set.
        QCOMPARE(g.button(2)->objectName(), QStringLiteral("rg_2"));
        // Setting the index from code reports a change but no click, so a slot on clicked reacts
        // to the user alone.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 0);   // code, not a click
        g.button(0)->click();
        QCOMPARE(g.itemIndex(), 0);
        QCOMPARE(clicked.count(), 1);
        // The signal carries the index of the clicked item.
        QCOMPARE(clicked.first().first().toInt(), 0);
        // Takes the choice back, which clicking the buttons of an exclusive group cannot do.
        g.setItemIndex(-1);
        QCOMPARE(g.itemIndex(), -1);
        // Three columns: the items stand side by side.
        g.show();
        // Positions mean something only after show(), which has the layout place the buttons.
        QVERIFY(g.button(1)->geometry().left() > g.button(0)->geometry().left());
    }
};

QTEST_MAIN(TstUiWidgets)
#include "tst_ui_widgets.moc"
