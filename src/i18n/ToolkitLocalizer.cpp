/*
 * Answers Qt's translation lookups from an INI-style text file. loadFile() parses it into one hash
 * per section, in file order, setLanguage() picks a hash by index, and setActive() installs the
 * object so that Qt calls translate(). While the index is outside the list, isEmpty() is true and
 * translate() returns a null string, which Qt takes as no translation.
 */
#include "ToolkitLocalizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

ToolkitLocalizer::ToolkitLocalizer(QObject *parent)
    : QTranslator(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

bool ToolkitLocalizer::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        auto enc = QStringConverter::encodingForData(bytes);
        QStringDecoder dec(enc.value_or(QStringConverter::Utf16LE));
        text = dec(bytes);
    } else {
        QStringDecoder dec(QStringConverter::Utf8);
        text = dec(bytes);
        if (dec.hasError())   // files saved by older tools are Latin-1
            text = QString::fromLatin1(bytes);
    }
    QStringList languages;
    QList<QHash<QString, QString>> texts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // The split is at '\n' only, so trimming also removes the '\r' of CR LF files. Spaces at
        // the end of a text are lost with it; those right after the '=' stay.
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages.append(line.mid(1, line.size() - 2).trimmed());
            texts.append(QHash<QString, QString>());
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // An entry needs a key and an open section; others are skipped. The first '=' splits, so
        // "A=b=c" gives key "A" and text "b=c".
        if (eq <= 0 || texts.isEmpty())
            continue;
        QString value = line.mid(eq + 1);
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        texts.last().insert(line.left(eq).trimmed(), value);
    }
    // The members are replaced only after the whole file is parsed, so a file that cannot be
    // opened leaves the earlier texts in place.
    m_languages = languages;
    m_texts = texts;
    return true;
}

void ToolkitLocalizer::setLanguage(int index)
{
    m_language = index;
    if (m_active) {
        // Reinstalling makes the widgets retranslate.
        QCoreApplication::removeTranslator(this);
        QCoreApplication::installTranslator(this);
    }
}

void ToolkitLocalizer::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

bool ToolkitLocalizer::isEmpty() const
{
    return m_language < 0 || m_language >= m_texts.size() || m_texts.at(m_language).isEmpty();
}

QString ToolkitLocalizer::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (isEmpty() || !sourceText)
        return QString();
    const QHash<QString, QString> &t = m_texts.at(m_language);
    const QString source = QString::fromUtf8(sourceText);
    if (context) {
        // The entry for this context wins over the bare source: "QLineEdit::Cancel" is looked up
        // before "Cancel".
        auto it = t.constFind(QString::fromUtf8(context) + QStringLiteral("::") + source);
        if (it != t.constEnd())
            return *it;
    }
    return t.value(source);
}
