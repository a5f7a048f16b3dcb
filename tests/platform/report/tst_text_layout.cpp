// Text layout: lines that fit their width, long words broken by letter, and
// texts fitted to a room (cut on the side away from their alignment, or
// ended by an ellipsis).

#include "platform/report/TextMetrics.h"

#include <QtTest>

using namespace report;

namespace
{
FontSpec font(double size, bool bold = false)
{
    FontSpec f;
    f.size = size;
    f.bold = bold;
    return f;
}

QString letters(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'A' + (i * 7) % 26);
    return s;
}
}

class TestTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void wrapBreaksLongTextsIntoFullLines_data();
    void wrapBreaksLongTextsIntoFullLines();
    void wrapKeepsWordsWhole();
    void fitCutsOnTheFarSide_data();
    void fitCutsOnTheFarSide();
};

void TestTextLayout::wrapBreaksLongTextsIntoFullLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("width");
    // A movement-kind list typed without blanks, in the header's 72.8 mm memo.
    QTest::newRow("word without blanks") << letters(3000) << int(WrapMode::Word) << 72.8;
    QTest::newRow("by letter") << letters(3000) << int(WrapMode::Character) << 37.0;
    QTest::newRow("long word after short ones") << QStringLiteral("ABC DEF ") + letters(500) << int(WrapMode::Word) << 40.0;
    QTest::newRow("narrower than a letter") << letters(20) << int(WrapMode::Word) << 0.5;
}

void TestTextLayout::wrapBreaksLongTextsIntoFullLines()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(double, width);
    TextMetrics m;
    const FontSpec f = font(8);
    const QStringList lines = m.wrap(f, text, width, WrapMode(mode));
    QVERIFY(lines.size() > 1);
    // Nothing lost or added: the lines put back together are the text (the blanks they broke at aside).
    QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    for (int i = 0; i < lines.size(); ++i) {
        // Each line fits, unless a single letter is wider than the line.
        QVERIFY2(lines[i].size() == 1 || m.width(f, lines[i]) <= width + 0.01, qPrintable(QString::number(i)));
        // A line broken inside a word is full: one more letter would not fit.
        if (i + 1 < lines.size() && !lines[i + 1].isEmpty() && !text.contains(lines[i] + QLatin1Char(' ')))
            QVERIFY(m.width(f, lines[i] + lines[i + 1].left(1)) > width);
    }
}

void TestTextLayout::wrapKeepsWordsWhole()
{
    TextMetrics m;
    const FontSpec f = font(8);
    const QString text = QStringLiteral("01 - VENDA 02 - TRANSFERÊNCIA ENTRE FILIAIS 03 - DEVOLUÇÃO DE CLIENTE 04 - BONIFICAÇÃO");
    const QStringList lines = m.wrap(f, text, 40, WrapMode::Word);
    QVERIFY(lines.size() > 1);
    QCOMPARE(lines.join(QLatin1Char(' ')), text);
    for (const QString &l : lines)
        QVERIFY(m.width(f, l) <= 40.01);
    // Explicit line breaks stay.
    QCOMPARE(m.wrap(f, QStringLiteral("01 - VENDA\n02 - TROCA"), 72.8, WrapMode::Word), (QStringList{"01 - VENDA", "02 - TROCA"}));
}

void TestTextLayout::fitCutsOnTheFarSide_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("ellipsis");
    QTest::newRow("left keeps the start") << int(Align::Left) << false;
    QTest::newRow("right keeps the end") << int(Align::Right) << false;
    QTest::newRow("centre keeps the middle") << int(Align::Center) << false;
    QTest::newRow("ellipsis") << int(Align::Left) << true;
}

void TestTextLayout::fitCutsOnTheFarSide()
{
    QFETCH(int, align);
    QFETCH(bool, ellipsis);
    TextMetrics m;
    const FontSpec f = font(10, true);
    const QString text = QStringLiteral("CONTRATO 2026/0948 - DISTRIBUIDORA DE CARNES PAULISTA LTDA");
    QCOMPARE(m.fit(f, text, 200, Align(align), ellipsis), text);   // fits: whole
    const QString cut = m.fit(f, text, 40, Align(align), ellipsis);
    QVERIFY(!cut.isEmpty());
    QVERIFY(m.width(f, cut) <= 40.05);
    if (ellipsis) {
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(cut.chopped(1)));
        return;
    }
    switch (Align(align)) {
    case Align::Left:
        QVERIFY(text.startsWith(cut));
        QVERIFY(m.width(f, text.left(cut.size() + 1)) > 40.05);
        break;
    case Align::Right:
        QVERIFY(text.endsWith(cut));
        QVERIFY(m.width(f, text.right(cut.size() + 1)) > 40.05);
        break;
    case Align::Center:
        QVERIFY(text.contains(cut));
        QVERIFY(qAbs(text.indexOf(cut) - (text.size() - cut.size()) / 2) <= 1);
        break;
    }
}

QTEST_MAIN(TestTextLayout)
#include "tst_text_layout.moc"
