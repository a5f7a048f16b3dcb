#pragma once

#include "TranslationTable.h"

#include <QObject>
#include <QPointer>

class LanguageDispatcher;
class QWidget;

// Translates the texts of one form's components from a table: captions,
// hints and font names, keyed by the components' object names (the form
// itself by its class name). Registers with a dispatcher and follows its
// active language; an empty text leaves the property as it is.
class Translator : public QObject
{
    Q_OBJECT

public:
    // dispatcher nullptr: the library's main dispatcher, when there is one.
    Translator(QWidget *owner, TranslationTable table, LanguageDispatcher *dispatcher = nullptr);
    ~Translator() override;

    int language() const { return m_language; }
    void setLanguage(int language);
    // Applies the active language again (after the owner added components).
    void apply();

    // Texts of the translator's own message boxes ("Warning", "Yes", ...).
    QString dialogCaption(const QString &key) const;
    const TranslationTable &table() const { return m_table; }

private:
    QWidget *m_owner;
    TranslationTable m_table;
    QPointer<LanguageDispatcher> m_dispatcher;
    int m_language = 1;
};

namespace Est03I18n
{
// The table of the report base form's tool bar.
TranslationTable printFormTable();
}
