/*
 * Keeps the active language number and pushes a change to the registered translators.
 * setActiveLanguage() updates the translators and the name before it emits languageChanged(), so
 * slots find both up to date. One global pointer, set by setMain(), offers a dispatcher to code
 * that is handed none.
 */
#include "LanguageDispatcher.h"

#include "Translator.h"

namespace
{
LanguageDispatcher *g_main = nullptr;
}

LanguageDispatcher::LanguageDispatcher(QObject *parent)
    : QObject(parent),
      m_languages{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
      m_activeName(m_languages.first())
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

LanguageDispatcher::~LanguageDispatcher()
{
    // Destroying a dispatcher that is not the main one must leave main() as it is.
    if (g_main == this)
        g_main = nullptr;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == m_active)
        return;
    m_active = language;
    for (Translator *t : std::as_const(m_translators))
        t->setLanguage(language);
    // Numbers count from 1: 3 picks index 2, "English". A 4 still reaches the translators but
    // keeps the old name.
    if (language >= 1 && language <= m_languages.size())
        m_activeName = m_languages.at(language - 1);
    emit languageChanged(language);
}

void LanguageDispatcher::registerTranslator(Translator *t)
{
    if (!m_translators.contains(t))
        m_translators.append(t);
}

void LanguageDispatcher::unregisterTranslator(Translator *t)
{
    m_translators.removeAll(t);
}

LanguageDispatcher *LanguageDispatcher::main()
{
    return g_main;
}

void LanguageDispatcher::setMain(LanguageDispatcher *dispatcher)
{
    g_main = dispatcher;
}
