/*
 * Turns a statement with named parameters into one with numbered ones, in a single pass that keeps
 * track of quotes and comments. A name met again, in whatever case, keeps its first number: "a =
 * :X OR b = :x" becomes "a = ?1 OR b = ?1", with X as the sole name.
 */
#include "platform/db/ParamParser.h"

namespace dbdetail {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
}

// The text is copied in runs between the parameters: statements are parsed
// again at every switch of a block, for every detail row of a report.
ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    out.positional.reserve(sql.size() + 16);
    const QStringView text(sql);
    qsizetype copied = 0;     // text before this index is in positional
    QChar quote;              // null while outside a literal
    enum { Code, BlockComment, LineComment } where = Code;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A doubled quote closes the literal here and the next character opens it again, so it
            // needs no case of its own.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (where == BlockComment) {
            if (c == u'*' && i + 1 < n && text[i + 1] == u'/') {
                ++i;
                where = Code;
                continue;
            }
        } else if (where == LineComment) {
            if (c == u'\n')
                where = Code;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            ++i;
            where = BlockComment;
            continue;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            where = LineComment;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c != u':')
            continue;
        if (i + 1 < n && text[i + 1] == u':') {
            // Copies up to and including the first colon, then skips the second: "a::b" gives
            // "a:b".
            out.positional.append(text.mid(copied, i + 1 - copied));
            ++i;
            copied = i + 1;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isNameChar(text[j]))
            ++j;
        if (j == i + 1)             // a lone colon
            continue;
        const QString name = sql.mid(i + 1, j - i - 1);
        const QString key = name.toUpper();
        auto it = out.index.constFind(key);
        if (it == out.index.constEnd()) {
            out.names.append(name);
            it = out.index.insert(key, out.names.size() - 1);
        }
        out.positional.append(text.mid(copied, i - copied));
        out.positional.append(u'?');
        out.positional.append(QString::number(it.value() + 1));
        copied = j;
        // The loop's ++i then lands on j, the first character after the name.
        i = j - 1;
    }
    out.positional.append(text.mid(copied));
    return out;
}

} // namespace dbdetail
