/*
 * Turns numbers and date-times into report text by mask, and date-times into day counts and back.
 * A numeric mask is cut into sections; the value is rounded first, its rounded sign picks the
 * section, and applySection then writes the absolute value between that section's prefix and
 * suffix. A date mask is instead read from left to right, one run of equal letters at a time. The
 * functions share only a constant epoch, so they can be called in any order.
 */
#include "platform/report/Format.h"

#include <algorithm>
#include <cmath>

namespace report::format
{
namespace
{
const QDate kEpoch(1899, 12, 30);

struct Section
{
    QString prefix, suffix;
    int minInt = 1;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
};

// The number body runs from the first placeholder to the last, and what stands outside it is
// literal text. "-#,##0.0#" gives prefix "-", thousands on, minInt 1, minDec 1 and maxDec 2.
Section parseSection(const QString &s)
{
    Section sec;
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'#' || c == u'0' || c == u',' || c == u'.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without placeholders is all text. With minInt 0 applySection drops the lone zero,
    // so a third section "nil" prints just "nil" for zero.
    if (first < 0) {
        sec.prefix = s;
        sec.minInt = 0;
        return sec;
    }
    sec.prefix = s.left(first);
    sec.suffix = s.mid(last + 1);
    const QString body = s.mid(first, last - first + 1);
    const int dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    sec.thousands = intPart.contains(u',');
    sec.minInt = int(intPart.count(u'0'));
    sec.minDec = int(decPart.count(u'0'));
    sec.maxDec = sec.minDec + int(decPart.count(u'#'));
    sec.prefix.remove(u'"');
    sec.suffix.remove(u'"');
    return sec;
}

QString applySection(double absValue, const Section &sec, const QLocale &locale)
{
    QString digits = QString::number(absValue, 'f', sec.maxDec);
    QString intDigits = digits, decDigits;
    const int dot = digits.indexOf(u'.');
    if (dot >= 0) {
        intDigits = digits.left(dot);
        decDigits = digits.mid(dot + 1);
    }
    // Only the decimals asked for by # may go: under "0.0##" 1.5 is first "1.500", then "1.5",
    // while 2 keeps "2.0".
    while (decDigits.size() > sec.minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits == QLatin1String("0") && sec.minInt == 0)
        intDigits.clear();
    while (intDigits.size() < sec.minInt)
        intDigits.prepend(u'0');
    // Follows the zero padding, so padded digits are grouped too: 7 under "0,000" becomes "0007",
    // then "0,007" with a comma as separator.
    if (sec.thousands && intDigits.size() > 3) {
        const QString group = locale.groupSeparator();
        QString grouped;
        grouped.reserve(intDigits.size() + intDigits.size() / 3);
        const int n = int(intDigits.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += group;
            grouped += intDigits[i];
        }
        intDigits = grouped;
    }
    QString out = sec.prefix + intDigits;
    if (!decDigits.isEmpty())
        out += locale.decimalPoint() + decDigits;
    return out + sec.suffix;
}

double roundTo(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    // Half away from zero on 15 significant digits: the binary noise of a sum
    // or a quotient (18.295 held as 18.294999...) never decides the digit.
    const double scaled = v * f;
    // From 1e15 on, 15 digits no longer reach the units, so such values skip the trip through
    // text.
    if (std::isfinite(scaled) && std::fabs(scaled) < 1e15)
        return std::round(QString::number(scaled, 'g', 15).toDouble()) / f;
    return std::round(scaled) / f;
}
}

QDateTime fromDayCount(double days)
{
    // Rounding down keeps the time positive before the epoch: -0.25 is day -1 plus 0.75, or 18:00
    // on 1899-12-29.
    const double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    QDate d = kEpoch.addDays(qint64(whole));
    // A fraction just under 1 can round up to a full day, which QTime does not accept; it becomes
    // midnight of the next day.
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double toDayCount(const QDateTime &dt)
{
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QString number(double value, const QString &mask, const QLocale &locale)
{
    if (mask.isEmpty()) {
        // Shortest plain form: whole numbers without decimals, others with what they need.
        if (value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        QString s = QString::number(value, 'g', 15);
        s.replace(u'.', locale.decimalPoint());
        return s;
    }
    const QStringList parts = mask.split(u';');
    const Section pos = parseSection(parts[0]);
    // Rounded before the section is chosen, so -0.004 under "0.00" counts as zero and prints
    // "0.00" without a minus.
    const double rounded = roundTo(value, pos.maxDec);
    if (rounded == 0.0 && parts.size() > 2)
        return applySection(0.0, parseSection(parts[2]), locale);
    if (rounded < 0.0) {
        // A negative section brings its own sign, so no minus is added. It may have other decimals
        // than the first, hence the fresh rounding from value.
        if (parts.size() > 1) {
            const Section neg = parseSection(parts[1]);
            return applySection(roundTo(-value, neg.maxDec), neg, locale);
        }
        return QStringLiteral("-") + applySection(-rounded, pos, locale);
    }
    return applySection(std::fabs(rounded), pos, locale);
}

// The first telling character decides, so "0 days" is numeric although a d follows. Neither m nor
// s settles it.
bool isDateMask(const QString &mask)
{
    for (const QChar c : mask) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'y' || l == u'h' || l == u'n')
            return true;
        if (c == u'#' || c == u'0')
            return false;
    }
    return false;
}

QString dateTime(const QDateTime &value, const QString &mask)
{
    if (mask.isEmpty()) {
        if (value.time().msecsSinceStartOfDay() == 0)
            return dateTime(value, QStringLiteral("dd/mm/yyyy"));
        return dateTime(value, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    out.reserve(mask.size() + 4);
    // Set by an h and used up by the next m: in "hh:mm dd/mm" the first mm is minutes and the
    // second the month.
    bool afterHour = false;
    const int n = int(mask.size());
    for (int i = 0; i < n;) {
        const QChar c = mask[i].toLower();
        int run = 1;
        while (i + run < n && mask[i + run].toLower() == c)
            ++run;
        auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied as it stands, and an unclosed quote runs to the end of the
            // mask.
            const int end = mask.indexOf(mask[i], i + 1);
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'd') {
            out += run >= 2 ? two(d.day()) : QString::number(d.day());
        } else if (c == u'm') {
            if (afterHour)
                out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            else
                out += run >= 2 ? two(d.month()) : QString::number(d.month());
            afterHour = false;
        } else if (c == u'y') {
            out += run >= 3 ? QString::number(d.year()).rightJustified(4, u'0') : two(d.year() % 100);
        } else if (c == u'h') {
            out += run >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == u'n') {
            out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
        } else if (c == u's') {
            out += run >= 2 ? two(t.second()) : QString::number(t.second());
        } else {
            out += QString(run, mask[i]);
        }
        i += run;
    }
    return out;
}

QString withoutControls(const QString &text, QStringView kept)
{
    // Testing single UTF-16 units is enough, since no control character needs a surrogate pair.
    const auto dropped = [kept](QChar c) { return c.category() == QChar::Other_Control && !kept.contains(c); };
    // Most texts have none: they go back as they came, without a copy.
    const auto first = std::find_if(text.cbegin(), text.cend(), dropped);
    if (first == text.cend())
        return text;
    QString out;
    out.reserve(text.size() - 1);
    out.append(QStringView(text.cbegin(), first));
    for (auto c = first + 1; c != text.cend(); ++c)
        if (!dropped(*c))
            out += *c;
    return out;
}
}
