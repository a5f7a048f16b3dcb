#pragma once

#include <QHash>
#include <QStringList>
#include <QTranslator>

// Translates Qt's own standard texts (context menus, dialog buttons, calendar)
// from an INI-style file of the installation:
//
//   [Portuguese]            one section per language
//   QLineEdit::&Undo=&Desfazer   context::source = translation
//   Cancel=Cancelar               a source valid in any context
//
// Lines starting with ';' or '#' are comments; "\n" in a text is a line break.
class ToolkitLocalizer : public QTranslator
{
    Q_OBJECT

public:
    explicit ToolkitLocalizer(QObject *parent = nullptr);

    // Reads the file; false (and nothing loaded) when it cannot be read.
    bool loadFile(const QString &path);
    QStringList languages() const { return m_languages; }
    // Language number, counting from 0.
    void setLanguage(int index);
    int language() const { return m_language; }
    // Installs or removes the translator on the application.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    bool isEmpty() const override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_language = -1;
    bool m_active = false;
};
