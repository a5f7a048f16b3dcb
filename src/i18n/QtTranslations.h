#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QTranslator>

class LanguageDispatcher;

// Qt's own texts (the print and file dialogs, standard buttons, context
// menus) in the language of the library's windows, from Qt's translations
// (Debian's qt6-translations-l10n): the catalog of the regional variant of
// that language where Qt has one, else the language's usual one. English is
// Qt's own; a language number outside the list keeps the texts as they are,
// as the dispatcher keeps its language name.
class QtTranslations : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application and follows the dispatcher's
    // active language from now on.
    explicit QtTranslations(LanguageDispatcher *dispatcher, QObject *parent = nullptr);
    ~QtTranslations() override;

    // The locales whose catalogs serve a language ("Portuguese", "Spanish",
    // "English"), in the order tried; none for English.
    static QList<QLocale> catalogLocales(const QString &language, const QLocale &regional);
    // Where Qt's translations are installed.
    static QString folder();

    // Loads the catalog of a language for the regional settings (QLocale()).
    void setLanguage(const QString &language);
    // The catalog file in use; empty for Qt's own English texts.
    QString catalog() const;

private:
    QTranslator m_translator;
};
