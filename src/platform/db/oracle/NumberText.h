#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Text forms of numbers and dates used by the Oracle builtins and by Query.
namespace oracle::text {

// The double nearest to the value rounded to 15 significant digits, halves
// away from zero (0.1 + 0.2 -> 0.3); the value itself when it has 15 or fewer.
double round15(double value);

// The number rounded to 15 significant digits in its shortest plain form,
// never in exponent form, always with a leading digit: 2 -> "2",
// 3.5 -> "3.5", -0.25 -> "-0.25", 0.1 + 0.2 -> "0.3".
QString plainNumber(double value);
// Oracle's implicit conversion: as plainNumber but without the zero before the
// decimal point (0.25 -> ".25", -0.25 -> "-.25").
QString oracleNumber(double value);

// Strict number parser of TO_NUMBER: surrounding blanks allowed, then an
// optional sign, digits with an optional decimal point, an optional exponent.
// Empty optional for anything else.
std::optional<double> parseNumber(const QString &text);

// TO_CHAR(number, mask) for masks made of 9, 0, ',', 'G', '.', 'D', an
// optional leading 'FM' and an optional leading 'S'. Oracle layout: one sign
// position before the first digit shown, leading '9' positions blank, '#'
// over the whole width when the number does not fit. Empty optional for a
// mask outside that set.
std::optional<QString> formatNumber(double value, const QString &mask);

// True when the mask holds date elements (DD, MM, YYYY, HH24, MI, SS ...).
bool isDateMask(const QString &mask);
// TO_CHAR(date, mask) and TO_DATE(text, mask) for the elements DD, MM, YYYY,
// RRRR, YY, RR, HH24, HH, MI, SS, and separators. Empty optional when the
// mask has another element or the text does not match.
std::optional<QString> formatDate(const QDateTime &value, const QString &mask);
std::optional<QDateTime> parseDate(const QString &text, const QString &mask);

} // namespace oracle::text
