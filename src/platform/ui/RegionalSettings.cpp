/*
 * Sets the default QLocale from the system's, with Brazilian Portuguese in place of C.
 */
#include "RegionalSettings.h"

namespace RegionalSettings
{
QLocale choose(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

void apply()
{
    QLocale::setDefault(choose(QLocale::system()));
}
}
