/*
 * Turns UTF-16 text into sections of entries and looks texts up in them. load() reads the bytes,
 * fromUtf16() decodes them, and parse() goes line by line, adding entries to the section opened
 * last; malformed input throws, so no partial table is returned. Lookups scan in order and stop at
 * the first match, so a repeated section or key further down is not reached by them.
 */
#include "TranslationTable.h"

#include <QFile>
#include <stdexcept>

QStringList TranslationTable::sectionNames()
{
    return {QStringLiteral("stCaptions_Unicode"),    QStringLiteral("stHints_Unicode"),
            QStringLiteral("stDisplayLabels_Unicode"), QStringLiteral("stFonts_Unicode"),
            QStringLiteral("stMultiLines_Unicode"),  QStringLiteral("stDlgsCaptions_Unicode"),
            QStringLiteral("stStrings_Unicode"),     QStringLiteral("stOtherStrings_Unicode"),
            QStringLiteral("stLocales_Unicode"),     QStringLiteral("stCollections_Unicode"),
            QStringLiteral("stCharSets_Unicode")};
}

TranslationTable TranslationTable::parse(const QString &text, QChar delimiter)
{
    TranslationTable table;
    const QStringList known = sectionNames();
    // Only CR LF ends a line, so a lone LF stays inside a text as a line break.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty())
            continue;
        // A line without the delimiter is taken as a section name and must be one of
        // sectionNames().
        if (!line.contains(delimiter)) {
            if (!known.contains(line))
                throw std::runtime_error(QStringLiteral("translation table line %1: unknown section \"%2\"")
                                             .arg(lineNo).arg(line).toStdString());
            table.m_sections.append(Section{line, {}});
            continue;
        }
        if (table.m_sections.isEmpty())
            throw std::runtime_error(
                QStringLiteral("translation table line %1: entry outside a section").arg(lineNo).toStdString());
        if (!line.endsWith(delimiter))
            throw std::runtime_error(
                QStringLiteral("translation table line %1: entry without its final delimiter").arg(lineNo).toStdString());
        // With | as delimiter, "Label1|Nome|Nombre|Name|" splits into five parts: the empty last
        // one is dropped, the first becomes the key, and three texts remain for languages 1 to 3.
        QStringList parts = line.split(delimiter);
        parts.removeLast();   // after the final delimiter
        Entry e;
        e.key = parts.takeFirst();
        e.texts = parts;
        table.m_sections.last().entries.append(e);
    }
    return table;
}

TranslationTable TranslationTable::fromUtf16(const QByteArray &bytes, QChar delimiter)
{
    QByteArray b = bytes;
    if (b.startsWith("\xff\xfe"))
        b.remove(0, 2);
    // The division by 2 below would drop a stray last byte unnoticed, so an odd count is refused.
    if (b.size() % 2)
        throw std::runtime_error("translation table: odd number of bytes for UTF-16 text");
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2);
    return parse(text, delimiter);
}

TranslationTable TranslationTable::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("translation table %1: %2").arg(path, f.errorString()).toStdString());
    return fromUtf16(f.readAll());
}

const TranslationTable::Section *TranslationTable::section(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

QString TranslationTable::text(const QString &sectionName, const QString &key, int language) const
{
    // An unknown section, an unknown key and a language beyond the entry's texts all give an empty
    // string; Translator treats that as no text.
    if (const Section *s = section(sectionName))
        for (const Entry &e : s->entries)
            if (e.key == key)
                return e.text(language);
    return QString();
}
