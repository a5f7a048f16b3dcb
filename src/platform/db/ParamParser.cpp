#include "platform/db/ParamParser.h"

namespace dbdetail {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
}

ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    out.positional.reserve(sql.size() + 16);
    QChar quote;          // null while outside a literal
    enum { Code, BlockComment, LineComment } where = Code;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out.positional.append(c);
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (where == BlockComment && c == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
            out.positional.append(QStringLiteral("*/"));
            ++i;
            where = Code;
            continue;
        }
        if (where == LineComment && c == u'\n')
            where = Code;
        if (where == Code && c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            out.positional.append(QStringLiteral("/*"));
            ++i;
            where = BlockComment;
            continue;
        }
        if (where == Code && c == u'-' && i + 1 < n && sql.at(i + 1) == u'-')
            where = LineComment;
        if (where == Code && (c == u'\'' || c == u'"')) {
            quote = c;
            out.positional.append(c);
            continue;
        }
        if (c != u':') {
            out.positional.append(c);
            continue;
        }
        if (i + 1 < n && sql.at(i + 1) == u':') {
            out.positional.append(u':');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isNameChar(sql.at(j)))
            ++j;
        if (j == i + 1) {           // a lone colon
            out.positional.append(c);
            continue;
        }
        const QString name = sql.mid(i + 1, j - i - 1);
        const QString key = name.toUpper();
        auto it = out.index.constFind(key);
        if (it == out.index.constEnd()) {
            out.names.append(name);
            it = out.index.insert(key, out.names.size() - 1);
        }
        out.positional.append(u'?');
        out.positional.append(QString::number(it.value() + 1));
        i = j - 1;
    }
    return out;
}

} // namespace dbdetail
