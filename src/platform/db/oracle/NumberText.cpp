/*
 * Converts doubles and dates to and from text, following Oracle masks. oracleNumber edits the text
 * of plainNumber, which takes its digits from round15, so both agree on the 15 digits shown;
 * formatNumber rounds to its mask instead and does not pass through round15. The date functions
 * share toQtFormat, which turns a mask into a Qt format with separate widths for reading and
 * writing. An unusable mask or text comes back as an empty optional, while a number too wide for
 * its mask is a result made of '#'. No call depends on an earlier one.
 */
#include "platform/db/oracle/NumberText.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>

namespace oracle::text {

namespace
{
// Significant digits of the shortest text that reads back as the value.
int shortestDigits(const char *first, const char *last)
{
    // The count stops at the exponent. It equals the significant digits because the shortest
    // scientific form carries no trailing zeros: 100 is "1e+02" and counts 1.
    int n = 0;
    for (const char *c = first; c != last && *c != 'e'; ++c)
        n += (*c >= '0' && *c <= '9') ? 1 : 0;
    return n;
}

// True when the double is exactly a 16-digit decimal ending in 5: its exact
// expansion stops there. Such a value's shortest text is those 16 digits.
bool isHalfway15(double value, const char *shortest, const char *end)
{
    const char *e = std::find(shortest, end, 'e');
    if (shortestDigits(shortest, end) != 16 || e == shortest || e[-1] != '5')
        return false;
    // 45 decimals are asked for so that digits beyond the sixteenth become visible; the shortest
    // text hides them.
    char exact[80];
    const auto r = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::scientific, 45);
    const char *mantissa = exact + (exact[0] == '-' ? 1 : 0);
    // d.ddddddddddddddd5000...: digit 16 is mantissa[16] (after "d.").
    for (const char *c = mantissa + 17; c != r.ptr && *c != 'e'; ++c)
        if (*c != '0')
            return false;
    return true;
}
}

double round15(double value)
{
    // Zero and non-finite values have no digits to round and leave unchanged.
    if (!std::isfinite(value) || value == 0)
        return value;
    char shortest[40];
    const auto s = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    if (shortestDigits(shortest, s.ptr) <= 15)
        return value;   // already the double of a decimal of 15 digits or fewer
    // Halfway between two 15-digit numbers: away from zero (to_chars, like
    // printf, would round to the even digit).
    if (isHalfway15(value, shortest, s.ptr))
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    // One digit before the point and 14 after it make 15. For 1234567890123.125 the nudge above
    // leads to ...123.13, where the tie would have gone to the even ...123.12.
    char digits[40];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 14);
    // Starts as the value because from_chars leaves its target untouched when the text is out of
    // range: the largest double rounds up to 1.79769313486232e+308, which no double can hold.
    double rounded = value;
    std::from_chars(digits, r.ptr, rounded);
    return rounded;
}

QString plainNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, as the number shows in the report tools: binary
    // artefacts such as 0.1 + 0.2 = 0.30000000000000004 read "0.3".
    char buf[400];
    // Fixed notation writes every place out, so 1e300 takes 301 characters and very small values
    // need even more; the buffer is sized for that.
    const auto res = std::to_chars(buf, buf + sizeof buf, round15(value), std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString oracleNumber(double value)
{
    // Only a zero followed by the point is removed, so a plain "0" stays "0".
    QString s = plainNumber(value);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A well-formed text can still exceed the range of a double, as "1e999" does.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> formatNumber(double value, const QString &maskIn)
{
    QString mask = maskIn.toUpper();
    bool fm = false;
    bool explicitSign = false;
    // The prefixes are taken in this order only: "FMS999" works, while "SFM999" leaves letters in
    // the mask and is refused below.
    if (mask.startsWith(QLatin1String("FM"))) {
        fm = true;
        mask.remove(0, 2);
    }
    if (mask.startsWith(u'S')) {
        explicitSign = true;
        mask.remove(0, 1);
    }
    if (mask.isEmpty())
        return std::nullopt;
    const qsizetype point = [&] {
        for (qsizetype i = 0; i < mask.size(); ++i)
            if (mask.at(i) == u'.' || mask.at(i) == u'D')
                return i;
        return qsizetype(-1);
    }();
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    for (QChar c : intMask)
        if (c != u'9' && c != u'0' && c != u',' && c != u'G')
            return std::nullopt;
    for (QChar c : fracMask)
        if (c != u'9' && c != u'0')
            return std::nullopt;

    // One place for the sign is added to what is left of the mask, so "999" overflows as "####".
    // NaN and the infinities give the same text.
    const int width = int(mask.size()) + (explicitSign ? 1 : 1);
    const QString overflow(width, u'#');
    if (!std::isfinite(value))
        return overflow;

    const bool negative = value < 0;
    // Rounding comes before the fit test, since it can add a digit: 999.6 under "999" becomes 1000
    // and overflows.
    QString fixed = QString::number(std::fabs(value), 'f', int(fracMask.size()));
    QString intDigits = fixed.section(u'.', 0, 0);
    const QString fracDigits = fracMask.isEmpty() ? QString() : fixed.section(u'.', 1, 1);
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    // Judged on the rounded digits, so -0.001 under "9.99" shows no minus sign.
    const bool isZero = intDigits.isEmpty() && !fracDigits.contains(QRegularExpression(QStringLiteral("[1-9]")));

    // Counts digit positions without the group separators and finds the first '0', from which
    // empty positions are filled with zeros. With no '0' in the mask, firstZero lies past the end
    // and nothing is filled.
    qsizetype positions = 0;
    qsizetype firstZero = -1;
    for (QChar c : intMask) {
        if (c == u'9' || c == u'0') {
            if (c == u'0' && firstZero < 0)
                firstZero = positions;
            ++positions;
        }
    }
    if (firstZero < 0)
        firstZero = positions;
    if (intDigits.size() > positions)
        return overflow;
    // Oracle shows a lone 0 for a zero integer part when there is no fraction.
    const bool lastShowsZero = intDigits.isEmpty() && firstZero == positions && fracMask.isEmpty()
        && positions > 0;

    QString intOut;
    qsizetype p = 0;
    bool shown = false;
    for (QChar c : intMask) {
        if (c == u'9' || c == u'0') {
            // Aligns the digits to the right; a negative index is a position left of the number.
            // For 5 under "9099" the four positions give a blank, '0', '0' and '5'.
            const qsizetype idx = p - (positions - intDigits.size());
            QChar out = u' ';
            if (idx >= 0)
                out = intDigits.at(idx);
            else if (p >= firstZero)
                out = u'0';
            if (lastShowsZero && p == positions - 1)
                out = u'0';
            if (out != u' ')
                shown = true;
            intOut.append(out);
            ++p;
        } else {
            // A separator appears only once a digit stands before it: under "9,999", 1234 gives
            // "1,234" but 12 leaves the place blank.
            intOut.append(shown ? u',' : u' ');
        }
    }
    QChar sign = negative && !isZero ? u'-' : u' ';
    if (explicitSign)
        sign = negative && !isZero ? u'-' : u'+';
    qsizetype first = 0;
    while (first < intOut.size() && intOut.at(first) == u' ')
        ++first;
    // The extra blank in front shifts intOut by one, so index first in result is the place just
    // before the first digit shown. -12 under "9,999" becomes "   -12".
    QString result = u' ' + intOut;
    result[first] = sign;
    if (!fracMask.isEmpty()) {
        QString frac = fracDigits;
        if (fm) {
            // FM drops the trailing zeros that stand on '9' positions.
            qsizetype keep = frac.size();
            // A '0' in the mask stops the trimming. The point itself stays: 2 under "FM990.99"
            // gives "2.".
            while (keep > 0 && fracMask.at(keep - 1) == u'9' && frac.at(keep - 1) == u'0')
                --keep;
            frac.truncate(keep);
        }
        result += u'.' + frac;
    }
    if (fm)
        result = result.trimmed();
    return result;
}

namespace {

struct DateElement
{
    const char *oracle;
    const char *qtFormat;   // for formatting
    const char *qtParse;    // for parsing (lenient widths)
};

// Longest first, so that HH24 is taken before HH and YYYY before YY.
const DateElement kDateElements[] = {
    {"YYYY", "yyyy", "yyyy"}, {"RRRR", "yyyy", "yyyy"}, {"HH24", "HH", "H"},
    {"HH12", "hh", "h"},      {"YY", "yy", "yy"},       {"RR", "yy", "yy"},
    {"DD", "dd", "d"},        {"MM", "MM", "M"},        {"MI", "mm", "m"},
    {"SS", "ss", "s"},        {"HH", "hh", "h"},
};

// Oracle mask -> Qt format; empty optional for an unknown element.
std::optional<QString> toQtFormat(const QString &mask, bool forParsing)
{
    QString out;
    const QString upper = mask.toUpper();
    qsizetype i = 0;
    while (i < upper.size()) {
        bool matched = false;
        for (const auto &e : kDateElements) {
            const QLatin1String el(e.oracle);
            if (upper.mid(i, el.size()) == el) {
                out += QLatin1String(forParsing ? e.qtParse : e.qtFormat);
                i += el.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        const QChar c = upper.at(i);
        // A letter or digit that starts no known element refuses the whole mask, as in "MON";
        // copied through, Qt could read it as a format code of its own.
        if (c.isLetterOrNumber())
            return std::nullopt;
        if (c == u'"') {            // quoted literal text
            const qsizetype end = upper.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            // Taken from the mask as given, not from the upper-case copy, to keep its case; Qt
            // marks literal text with single quotes.
            out += u'\'' + mask.mid(i + 1, end - i - 1) + u'\'';
            i = end + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

bool isDateMask(const QString &mask)
{
    // The search is needed besides the conversion, because an empty mask or one of separators
    // alone converts without error.
    static const QRegularExpression re(QStringLiteral("(DD|MM|YY|RR|HH|MI|SS)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(mask).hasMatch() && toQtFormat(mask, false).has_value();
}

std::optional<QString> formatDate(const QDateTime &value, const QString &mask)
{
    const auto fmt = toQtFormat(mask, false);
    if (!fmt)
        return std::nullopt;
    return value.toString(*fmt);
}

std::optional<QDateTime> parseDate(const QString &text, const QString &mask)
{
    // The parsing widths let "DD/MM/YYYY" read "5/3/2024", since day and month become the
    // one-letter forms "d" and "M".
    const auto fmt = toQtFormat(mask, true);
    if (!fmt)
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(text.trimmed(), *fmt);
    if (!dt.isValid()) {
        // Oracle accepts the date part alone when the mask also has a time.
        const QDate d = QDate::fromString(text.trimmed(), *fmt);
        if (!d.isValid())
            return std::nullopt;
        dt = d.startOfDay();
    }
    return dt;
}

} // namespace oracle::text
