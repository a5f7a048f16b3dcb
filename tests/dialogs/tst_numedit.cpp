/*
 * Checks a numeric line edit by its text, cursor, signals and focus. Keys are filtered as they are
 * typed, textToValue turns text into a number, and the focus decides when the plain number is
 * shown and whether the range lets the user leave. Typing and conversion run from data rows, while
 * the focus tests build a shown window with a second edit to move to. Numbers are written the
 * Brazilian way, with a decimal comma and points between thousands.
 */
#include "dialogs/TNumEdit.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestNumEdit : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void textToValue_data();
    void textToValue();
    void enterShowsPlainNumberSelected();
    void leavingOutOfRangeKeepsFocus();
    void leavingInRangeRunsExit();
    void formattedPainting();
};

namespace
{
// Set on each edit under test, so that the results do not depend on the machine's locale.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
}

void TestNumEdit::keys_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("key");   // "\b" is Backspace
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<bool>("beep");
    // With full decimals a digit inside them replaces by dropping the last one.
    QTest::newRow("digit between 3 and 4") << 2 << "12,34" << 4 << false << "5" << "12,35" << 5 << false;
    // The 5 goes in after the comma, giving "12,534"; the last decimal is dropped to leave
    // "12,53".
    QTest::newRow("digit right after the comma") << 2 << "12,34" << 3 << false << "5" << "12,53" << 4 << false;
    // Here the new digit would itself be the one dropped, so the key is refused with a beep.
    QTest::newRow("digit at the end of full decimals") << 2 << "12,34" << 5 << false << "5" << "12,34" << 5 << true;
    QTest::newRow("digit with room in decimals") << 2 << "12,3" << 4 << false << "5" << "12,35" << 5 << false;
    QTest::newRow("comma without decimals") << 0 << "12" << 2 << false << "," << "12" << 2 << true;
    // The sign is put in front wherever the cursor stands, and the cursor moves along with its
    // digit: 3 becomes 4, and back to 3 when the sign goes.
    QTest::newRow("minus makes negative") << 0 << "150" << 3 << false << "-" << "-150" << 4 << false;
    QTest::newRow("minus again makes positive") << 0 << "-150" << 4 << false << "-" << "150" << 3 << false;
    QTest::newRow("minus on zero") << 0 << "0" << 1 << false << "-" << "0" << 1 << false;
    QTest::newRow("minus replaces a whole selection") << 0 << "150" << 3 << true << "-" << "-" << 1 << false;
    QTest::newRow("point is the decimal comma") << 2 << "12" << 2 << false << "." << "12," << 3 << false;
    // The text stays as it is and the cursor lands behind the existing comma, without a beep.
    QTest::newRow("second separator jumps past the first") << 2 << "12,34" << 1 << false << "," << "12,34" << 3 << false;
    // "1,2345" has two decimals too many and is cut to "1,23".
    QTest::newRow("separator cuts digits beyond the decimals") << 2 << "12345" << 1 << false << "," << "1,23" << 2 << false;
    QTest::newRow("letter refused") << 2 << "12" << 2 << false << "a" << "12" << 2 << true;
    QTest::newRow("nothing in front of the minus") << 0 << "-5" << 0 << false << "3" << "-5" << 0 << true;
    // Removes the 3 only; the decimals are not filled up again with a zero.
    QTest::newRow("backspace inside full decimals") << 2 << "12,34" << 4 << false << "\b" << "12,4" << 3 << false;
}

void TestNumEdit::keys()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(bool, selectAll);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);
    QFETCH(bool, beep);

    TNumEdit e;
    e.setLocale(kPtBr);
    e.resize(200, 24);
    // Comes before setText because changing the decimals can rewrite the text, as
    // formattedPainting shows.
    e.setDecimals(decimals);
    e.setText(text);
    // setText leaves the cursor at the end, so the position is set after it.
    e.setCursorPosition(cursor);
    if (selectAll)
        e.selectAll();
    // Created after the setup, so that only beeps from the key under test count.
    QSignalSpy beeps(&e, &TNumEdit::beeped);
    if (key == QLatin1String("\b"))
        QTest::keyClick(&e, Qt::Key_Backspace);
    else
        QTest::keyClicks(&e, key);
    QCOMPARE(e.text(), expected);
    QCOMPARE(e.cursorPosition(), expectedCursor);
    QCOMPARE(beeps.count() > 0, beep);
}

void TestNumEdit::textToValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // The currency sign, the space and the thousands point are skipped, which leaves "1234,50".
    QTest::newRow("pasted amount with currency and thousands") << "R$ 1.234,50" << 1234.5;
    // The first comma is the decimal one and the second is ignored: "1,23".
    QTest::newRow("later separators skipped") << "1,2,3" << 1.23;
    QTest::newRow("negative") << "-12,5" << -12.5;
    QTest::newRow("minus alone is zero") << "-" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestNumEdit::textToValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TNumEdit::textToValue(text, u','), value);
}

namespace
{
struct Window
{
    // Owns both edits as their parent, so they are never deleted by hand.
    QWidget w;
    TNumEdit *edit = new TNumEdit(&w);
    QLineEdit *other = new QLineEdit(&w);
    Window()
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(edit);
        l->addWidget(other);
        edit->setLocale(kPtBr);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }
};
}

void TestNumEdit::enterShowsPlainNumberSelected()
{
    Window win;
    // The focus starts elsewhere, so that moving to the edit is a real entry and gives exactly one
    // entered signal.
    win.other->setFocus();
    win.edit->setValue(1234.5);
    QSignalSpy entered(win.edit, &TNumEdit::entered);
    win.edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.edit->hasFocus());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(win.edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(win.edit->selectedText(), QStringLiteral("1234,50"));
}

void TestNumEdit::leavingOutOfRangeKeepsFocus()
{
    Window win;
    win.edit->setDecimals(0);
    win.edit->setMinValue(1);
    win.edit->setMaxValue(10);
    int outOfRange = 0;
    win.edit->onOutOfRange = [&] { ++outOfRange; };
    win.edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.edit->hasFocus());
    // setValue takes 11 although the maximum is 10; the range is checked on leaving.
    win.edit->setValue(11);
    QSignalSpy exited(win.edit, &TNumEdit::exited);
    win.other->setFocus(Qt::TabFocusReason);
    // Waits for the focus to come back from the other edit; the callback must have run just once
    // and exited not at all.
    QTRY_VERIFY(win.edit->hasFocus());
    QCOMPARE(outOfRange, 1);
    QCOMPARE(exited.count(), 0);
    QCOMPARE(win.edit->selectedText(), QStringLiteral("11"));
}

void TestNumEdit::leavingInRangeRunsExit()
{
    Window win;
    win.edit->setDecimals(0);
    win.edit->setMinValue(1);
    win.edit->setMaxValue(10);
    win.edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.edit->hasFocus());
    // The maximum itself is still in range.
    win.edit->setValue(10);
    QSignalSpy exited(win.edit, &TNumEdit::exited);
    win.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.other->hasFocus());
    QCOMPARE(exited.count(), 1);
}

void TestNumEdit::formattedPainting()
{
    TNumEdit e;
    e.setLocale(kPtBr);
    e.setValue(1234567.5);
    QCOMPARE(e.formattedText(), QStringLiteral("1.234.567,50"));
    e.setShowSeparator(false);
    QCOMPARE(e.formattedText(), QStringLiteral("1234567,50"));
    e.setDecimals(0);
    // Without decimals the shown text is rounded: 1234567.5 becomes 1234568.
    QCOMPARE(e.text(), QStringLiteral("1234568"));
    // The painted text follows the value without the focus.
    e.resize(200, 24);
    QImage before(e.size(), QImage::Format_ARGB32);
    e.render(&before);
    e.setValue(1);
    QImage after(e.size(), QImage::Format_ARGB32);
    e.render(&after);
    // Only a difference is asked for, since the exact pixels depend on font and style.
    QVERIFY(before != after);
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
