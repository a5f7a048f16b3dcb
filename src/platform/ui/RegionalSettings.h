#pragma once

#include <QLocale>

// The number and date formats of the windows, reports and files: the
// system's regional settings decide. A machine without any (the C or POSIX
// locale, the usual Linux default) gets Brazilian Portuguese, the language of
// every text of the system, rather than a mix of Portuguese texts and
// English numbers.
namespace RegionalSettings
{
// The locale to use for a given system locale.
QLocale choose(const QLocale &system);
// Makes choose(QLocale::system()) the default of the process (QLocale()).
void apply();
}
