#include "data/SqlSwitches.h"

#include "platform/db/Query.h"

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    // An empty search text would match at the same place for ever and the loop would not end.
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        // Goes on behind the match in the source text, so the replacement is not searched again.
        from = at + find.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

void SetSqlSwitches(Query &query, const QStringList &names, bool on)
{
    QString t = query.sqlText();
    for (const QString &n : names) {
        const QString startOn = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString endOn = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString startOff = QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString endOff = n + QStringLiteral("(R)*/");
        // s and e mark the state to leave, s2 and e2 the state to reach. A block already in the
        // wanted state is not found, so repeating a call changes nothing.
        const QString &s = on ? startOff : startOn;
        const QString &e = on ? endOff : endOn;
        const QString &s2 = on ? startOn : startOff;
        const QString &e2 = on ? endOn : endOff;
        // One pass, left to right: a switched block never holds another
        // start marker, so the search goes on after it.
        QString out;
        qsizetype from = 0;
        for (;;) {
            const qsizetype sAt = t.indexOf(s, from, Qt::CaseSensitive);
            if (sAt < 0)
                break;
            // The end marker is looked for after the start marker: a stray end
            // marker before the first block is left as it is.
            const qsizetype eAt = t.indexOf(e, sAt + s.size(), Qt::CaseSensitive);
            // A start marker without its end leaves the rest of the text as it is.
            if (eAt < 0)
                break;
            const qsizetype blockEnd = eAt + e.size();
            if (out.isEmpty())
                out.reserve(t.size() + t.size() / 8);
            QString block = t.mid(sAt, blockEnd - sAt);
            block = ReplaceAll(block, s, s2);
            block = ReplaceAll(block, e, e2);
            // Switching off turns :P into ::P, and switching on turns it back.
            block = on ? ReplaceAll(block, QStringLiteral("::"), QStringLiteral(":"))
                       : ReplaceAll(block, QStringLiteral(":"), QStringLiteral("::"));
            out += QStringView(t).mid(from, sAt - from);
            out += block;
            from = blockEnd;
        }
        // from is still 0 when no block was switched, and t then stays untouched for the next
        // name.
        if (from > 0) {
            out += QStringView(t).mid(from);
            t = out;
        }
    }
    query.setSqlText(t);
}
