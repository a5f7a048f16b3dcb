#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A translator's table: sections of entries, each entry a key (a component
// name, or the class name of the owner form) and one text per language.
// Stored as UTF-16 text, CR LF lines; an entry line is the key followed, for
// every language, by the delimiter (character 1) and the text, and a final
// delimiter.
class TranslationTable
{
public:
    struct Entry
    {
        QString key;
        QStringList texts;   // index 0 = language 1
        QString text(int language) const
        {
            return language >= 1 && language <= texts.size() ? texts.at(language - 1) : QString();
        }
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    static QStringList sectionNames();

    // Throws std::runtime_error naming the line when the text is malformed.
    static TranslationTable parse(const QString &text, QChar delimiter = QChar(1));
    static TranslationTable fromUtf16(const QByteArray &bytes, QChar delimiter = QChar(1));
    // Loads a table from a file or a resource path.
    static TranslationTable load(const QString &path);

    const QList<Section> &sections() const { return m_sections; }
    const Section *section(const QString &name) const;
    // The text of key in section for a language ("" when absent).
    QString text(const QString &section, const QString &key, int language) const;

private:
    QList<Section> m_sections;
};
