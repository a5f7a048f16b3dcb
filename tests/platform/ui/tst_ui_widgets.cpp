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
        win.a->setFocus(Qt::OtherFocusReason);
        QVERIFY(win.a->hasFocus());
        win.b->setFocus(Qt::FocusReason(reason));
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
        ErrorGuard::setHandler(nullptr);
        QCOMPARE(seen, QStringLiteral("ORA-01722: invalid number"));
        QVERIFY(win.b->hasFocus());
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
            if (refuse) {
                refuse = false;
                FocusExit::setFocus(win.a);
            }
        });
        FocusExit::onExit(win.b, [&] { ++exitsOfB; });
        win.a->setFocus(Qt::OtherFocusReason);
        win.b->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(win.a->hasFocus());
        QCOMPARE(exitsOfB, 0);
        QVERIFY(!FocusExit::inExitHandler());
    }

    void dateEditStartsEmptyAndTakesTypedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("valid") << "01052024" << QDate(2024, 5, 1);
        QTest::newRow("leap day") << "29022024" << QDate(2024, 2, 29);
        // Not a date: the field goes back to what it held (empty here).
        QTest::newRow("31 of February") << "31022023" << QDate();
        QTest::newRow("incomplete") << "0105" << QDate();
    }
    void dateEditStartsEmptyAndTakesTypedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        Window win;
        auto *d = new DateEdit(&win.w);
        win.w.layout()->addWidget(d);
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QVERIFY(d->isEmpty());
        QVERIFY(!d->date().isValid());
        d->setFocus(Qt::OtherFocusReason);
        d->home(false);
        QTest::keyClicks(d, typed);
        win.a->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->date(), expected);
        QCOMPARE(d->isEmpty(), !expected.isValid());
    }

    void dateEditKeepsTheLastValidDateOnBadInput()
    {
        Window win;
        auto *d = new DateEdit(&win.w);
        win.w.layout()->addWidget(d);
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        d->setDate(QDate(2024, 5, 10));
        QCOMPARE(d->text(), QStringLiteral("10/05/2024"));
        d->setFocus(Qt::OtherFocusReason);
        d->selectAll();
        QTest::keyClicks(d, "99");
        win.a->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->date(), QDate(2024, 5, 10));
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
        QCOMPARE(g.itemIndex(), -1);
        QSignalSpy changed(&g, &RadioGroup::itemIndexChanged);
        QSignalSpy clicked(&g, &RadioGroup::clicked);
        g.setItemIndex(2);
        QCOMPARE(g.itemIndex(), 2);
        QVERIFY(g.button(2)->isChecked());
        QCOMPARE(g.button(2)->objectName(), QStringLiteral("rg_2"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 0);   // code, not a click
        g.button(0)->click();
        QCOMPARE(g.itemIndex(), 0);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 0);
        g.setItemIndex(-1);
        QCOMPARE(g.itemIndex(), -1);
        // Three columns: the items stand side by side.
        g.show();
        QVERIFY(g.button(1)->geometry().left() > g.button(0)->geometry().left());
    }
};

QTEST_MAIN(TstUiWidgets)
#include "tst_ui_widgets.moc"
