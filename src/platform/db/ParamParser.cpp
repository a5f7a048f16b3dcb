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
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out.positional.append(c);
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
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
        qsizetype index = -1;
        for (qsizetype k = 0; k < out.names.size(); ++k) {
            if (out.names.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                index = k;
                break;
            }
        }
        if (index < 0) {
            out.names.append(name);
            index = out.names.size() - 1;
        }
        out.positional.append(u'?');
        out.positional.append(QString::number(index + 1));
        i = j - 1;
    }
    return out;
}

} // namespace dbdetail
