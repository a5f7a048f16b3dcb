/*
 * Registers substitutes for a font family with Qt once per process, through a static whose
 * initializer runs once.
 */
#include "DesignFont.h"

#include <QFont>
#include <QStringList>

namespace DesignFont
{
void install()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    Q_UNUSED(installed);
}
}
