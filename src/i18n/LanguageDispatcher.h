#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class Translator;

// The library's language switch. Holds the active language (1 Portuguese,
// 2 Spanish, 3 English) and makes every registered translator follow it.
class LanguageDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    QStringList languages() const { return m_languages; }
    int activeLanguage() const { return m_active; }
    // Name of the active language; keeps the last valid name when the number
    // is outside the list.
    QString activeLanguageName() const { return m_activeName; }
    // Does nothing when the number is the one already active.
    void setActiveLanguage(int language);

    void registerTranslator(Translator *t);
    void unregisterTranslator(Translator *t);

    // The dispatcher of the library (owned by the data module), or nullptr.
    static LanguageDispatcher *main();
    static void setMain(LanguageDispatcher *dispatcher);

signals:
    void languageChanged(int language);

private:
    QStringList m_languages;
    int m_active = 1;
    QString m_activeName;
    QList<Translator *> m_translators;
};
