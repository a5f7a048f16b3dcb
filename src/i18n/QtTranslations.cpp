/*
 * Keeps one QTranslator installed on the application and reloads it with Qt's qtbase catalog when
 * the dispatcher's language changes. The constructor installs it empty, loads the present language
 * and then listens; setLanguage() tries the locales from catalogLocales() in order until one
 * loads.
 */
#include "QtTranslations.h"

#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::QtTranslations(LanguageDispatcher *dispatcher, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtTranslations"));
    QCoreApplication::installTranslator(&m_translator);
    if (!dispatcher)
        return;
    setLanguage(dispatcher->activeLanguageName());
    // The slot asks for the name instead of using the signal's number; the dispatcher sets the
    // name before emitting.
    connect(dispatcher, &LanguageDispatcher::languageChanged, this,
            [this, dispatcher] { setLanguage(dispatcher->activeLanguageName()); });
}

QtTranslations::~QtTranslations()
{
    QCoreApplication::removeTranslator(&m_translator);
}

QList<QLocale> QtTranslations::catalogLocales(const QString &language, const QLocale &regional)
{
    QLocale::Language lingua;
    QLocale::Territory usual;
    if (language == QLatin1String("Portuguese")) {
        lingua = QLocale::Portuguese;
        usual = QLocale::Brazil;
    } else if (language == QLatin1String("Spanish")) {
        lingua = QLocale::Spanish;
        usual = QLocale::Spain;
    } else {
        return {};
    }
    QList<QLocale> locales;
    // The regional variant goes first, and only if it differs from the usual one, so no catalog is
    // tried twice: Portuguese with Portugal's settings gives Portugal then Brazil, with Brazil's
    // settings just Brazil.
    if (regional.language() == lingua && regional.territory() != usual)
        locales << QLocale(lingua, regional.territory());
    locales << QLocale(lingua, usual);
    return locales;
}

QString QtTranslations::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslations::setLanguage(const QString &language)
{
    const QList<QLocale> locales = catalogLocales(language, QLocale());
    for (const QLocale &l : locales)
        if (m_translator.load(l, QStringLiteral("qtbase"), QStringLiteral("_"), folder()))
            return;
    // English, or no catalog installed: Qt's own texts. A failed load leaves
    // the translator empty.
    if (!m_translator.isEmpty())
        (void)m_translator.load(QString());
}

QString QtTranslations::catalog() const
{
    return m_translator.isEmpty() ? QString() : m_translator.filePath();
}
