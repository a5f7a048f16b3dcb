#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace report
{
// Display formats of report fields: numeric masks with up to three sections
// ("#,0.000;-#,0.000") and date masks ("dd/mm/yyyy hh:nn"). Separators come
// from the locale, as the user's regional settings dictate.
namespace format
{
// Day count since 1899-12-30 (the time as the fraction) to a date-time and back.
QDateTime fromDayCount(double days);
double toDayCount(const QDateTime &dt);

// Formats a number with a mask; an empty mask gives the shortest plain form.
QString number(double value, const QString &mask, const QLocale &locale);
// Formats a date-time with a mask (d dd m mm yy yyyy h hh n nn s ss, "mm" after
// an hour meaning minutes); an empty mask gives "dd/mm/yyyy", plus the time when it has one.
QString dateTime(const QDateTime &value, const QString &mask);
// True when the mask is a date mask rather than a numeric one.
bool isDateMask(const QString &mask);

// The text without its control characters (Unicode Cc) but those in kept;
// the text itself, untouched, when it has none to drop.
QString withoutControls(const QString &text, QStringView kept);
}
}
