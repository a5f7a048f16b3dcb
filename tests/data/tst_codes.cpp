// Codes and numbers as people type them, and keys back as text: one rule for
// the window, the run and the lookups, with no conversion that is undefined
// for NaN, infinity or numbers beyond what a double holds exactly.

#include "data/Codes.h"

#include <QDate>
#include <QLocale>
#include <QtTest>

#include <limits>

// Each slot with a _data partner runs once per row of that table, and a row pairs a text or key
// with the expected outcome. Readers are checked in two forms on the same text: the one giving an
// optional and the one that throws ConversionError, so the two cannot drift apart. The other
// direction, keyText, turns a stored key back into regional text. The rows rely on the locale set
// before the first of them.
class tst_Codes : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are Brazilian, with a decimal comma and the day before the month. Set
    // once up front, so that no row depends on the regional settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void readCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "12" << true << qint64(12);
        QTest::newRow("blanks around") << " 12 " << true << qint64(12);
        QTest::newRow("no chamber") << "-1" << true << qint64(-1);
        QTest::newRow("plus sign") << "+7" << true << qint64(7);
        QTest::newRow("leading zeros") << "0012" << true << qint64(12);
        // The longest length accepted. 15 digits stay below 2^53 (9007199254740992), up to which a
        // double holds every whole number.
        QTest::newRow("15 digits") << "999999999999999" << true << qint64(999999999999999);
        // 16 digits no longer fit a double exactly: rounded on the way to the statement.
        QTest::newRow("16 digits") << "1234567890123456" << false << qint64(0);
        // This still fits a qint64, so a plain 64-bit parse would take it: the refusal has to come
        // from the stricter limit, not from overflow.
        QTest::newRow("largest integer") << "9223372036854775807" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("decimal comma") << "1,5" << false << qint64(0);
        QTest::newRow("NaN") << "NaN" << false << qint64(0);
        QTest::newRow("inf") << "inf" << false << qint64(0);
        QTest::newRow("blank inside") << "1 2" << false << qint64(0);
    }
    void readCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const std::optional<qint64> v = codes::readCode(text);
        // Compared first, because a failed QCOMPARE leaves the slot and *v is then not read from
        // an empty optional.
        QCOMPARE(v.has_value(), ok);
        if (ok) {
            QCOMPARE(*v, value);
            QCOMPARE(codes::code(text), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(ConversionError, codes::code(text));
        }
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("regional comma") << "1,5" << true << 1.5;
        QTest::newRow("C point") << "2.25" << true << 2.25;
        QTest::newRow("whole") << " 30 " << true << 30.0;
        QTest::newRow("NaN") << "nan" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> v = codes::readNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
        else
            QVERIFY_THROWS_EXCEPTION(ConversionError, codes::number(text));
    }

    void conversionErrorNamesTheText()
    {
        try {
            codes::code(QStringLiteral("abc"));
            // Reached when nothing was thrown; without it a call that accepts "abc" would pass.
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'abc' is not a valid integer value"));
        }
    }

    void keyText_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole double") << QVariant(12.0) << "12";
        QTest::newRow("negative") << QVariant(-1.0) << "-1";
        QTest::newRow("fraction, regional") << QVariant(2.5) << "2,5";
        QTest::newRow("no group separator") << QVariant(1234.5) << "1234,5";
        QTest::newRow("integer") << QVariant(qint64(77)) << "77";
        QTest::newRow("text") << QVariant(QStringLiteral("TRF")) << "TRF";
        QTest::newRow("date") << QVariant(QDate(2026, 5, 9)) << "09/05/2026";
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "";
        // 1e30 is far above the qint64 limit of about 9.2e18, where a cast to integer is
        // undefined.
        QTest::newRow("beyond 64 bits") << QVariant(1e30) << "1E+30";
        // Rounded to 15 significant digits: 1,234567890123456 becomes 1,23456789012346.
        QTest::newRow("16 digits") << QVariant(1234567890123456.0) << "1,23456789012346E+15";
    }
    void keyText()
    {
        QFETCH(QVariant, key);
        QFETCH(QString, text);
        QCOMPARE(codes::keyText(key), text);
    }
};

QTEST_GUILESS_MAIN(tst_Codes)
#include "tst_codes.moc"
