#include "DateColumns.h"

#include "platform/db/oracle/Oracle.h"

#include <sqlite3.h>

namespace
{
bool isDateType(const char *declared)
{
    if (!declared)
        return false;
    const QByteArray t = QByteArray(declared).trimmed().toUpper();
    return t.startsWith("DATE") || t.startsWith("TIMESTAMP");
}

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '#' || (static_cast<unsigned char>(c) & 0x80);
}

// The end of a quoted literal, identifier or comment starting at i, or i
// when none starts there.
int skipQuoted(const QByteArray &s, int i)
{
    const int n = int(s.size());
    const char c = s[i];
    if (c == '\'' || c == '"') {
        int j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
        const int j = int(s.indexOf('\n', i));
        return j < 0 ? n : j + 1;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        const int j = int(s.indexOf("*/", i + 2));
        return j < 0 ? n : j + 2;
    }
    return i;
}

// A column reference, maybe qualified and in parentheses: "V.DATA", "(DATA)".
bool isPlainColumn(QByteArray a)
{
    a = a.trimmed();
    while (a.startsWith('(') && a.endsWith(')'))
        a = a.mid(1, a.size() - 2).trimmed();
    if (a.isEmpty() || (a[0] >= '0' && a[0] <= '9'))
        return false;
    int parts = 0;
    for (const QByteArray &p : a.split('.')) {
        const QByteArray w = p.trimmed();
        if (w.isEmpty() || (w[0] >= '0' && w[0] <= '9'))
            return false;
        for (char c : w)
            if (!isWordChar(c))
                return false;
        ++parts;
    }
    // NULL and the like are no columns.
    const QByteArray u = a.toUpper();
    return parts <= 2 && u != "NULL" && u != "SYSDATE";
}

// The arguments of the call whose "(" is at open; end is set past its ")".
QList<QByteArray> arguments(const QByteArray &s, int open, int *end)
{
    QList<QByteArray> args;
    int depth = 0;
    int start = open + 1;
    const int n = int(s.size());
    for (int i = open; i < n;) {
        const int q = skipQuoted(s, i);
        if (q != i) {
            i = q;
            continue;
        }
        const char c = s[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) {
                args << s.mid(start, i - start);
                *end = i + 1;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args << s.mid(start, i - start);
            start = i + 1;
        }
        ++i;
    }
    *end = -1;
    return {};
}

// The argument that carries the type of the call, or -1. The dialect calls
// its own builtins ORA_NAME and writes NVL as COALESCE where that is exact.
int typingArgument(QByteArray name, int count)
{
    if (name.startsWith("ORA_"))
        name = name.mid(4);
    if (name == "COALESCE")
        return count >= 1 ? 0 : -1;
    if (name == "DECODE")
        return count >= 3 ? 2 : -1;
    if (name == "NVL")
        return count == 2 ? 0 : -1;
    if (name == "TRUNC")
        return count == 1 || count == 2 ? 0 : -1;
    if (name == "MIN" || name == "MAX")
        return count == 1 ? 0 : -1;
    return -1;
}

// Replaces the first call that can be seen through; false when none is left.
bool replaceOne(QByteArray &s)
{
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const int q = skipQuoted(s, i);
        if (q != i) {
            i = q;
            continue;
        }
        if (!isWordChar(s[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && isWordChar(s[j]))
            ++j;
        // A word after a dot is a column or a package member, not a builtin.
        const bool qualified = i > 0 && s[i - 1] == '.';
        const QByteArray word = s.mid(i, j - i).toUpper();
        int k = j;
        while (k < n && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n'))
            ++k;
        if (!qualified && k < n && s[k] == '(') {
            int end = -1;
            const QList<QByteArray> args = arguments(s, k, &end);
            const int t = typingArgument(word, int(args.size()));
            if (end > 0 && t >= 0 && isPlainColumn(args.at(t))) {
                s.replace(i, end - i, '(' + args.at(t).trimmed() + ')');
                return true;
            }
        }
        i = j;
    }
    return false;
}
}

namespace DateColumns
{
QByteArray seeThrough(const QByteArray &sql)
{
    QByteArray s = sql;
    while (replaceOne(s)) {
    }
    return s;
}

QList<bool> declared(sqlite3 *db, sqlite3_stmt *st, const QByteArray &sql)
{
    const int cols = sqlite3_column_count(st);
    QList<bool> dates(cols, false);
    bool expressions = false;
    for (int c = 0; c < cols; ++c) {
        const char *t = sqlite3_column_decltype(st, c);
        dates[c] = isDateType(t);
        expressions = expressions || !t;
    }
    if (!expressions)
        return dates;

    // The copy's types, kept with the connection per text.
    const QList<bool> seen = oracle::dateColumns(db, sql, [&] {
        QList<bool> flags(cols, false);
        const QByteArray probe = seeThrough(sql);
        if (probe != sql) {
            sqlite3_stmt *p = nullptr;
            if (sqlite3_prepare_v2(db, probe.constData(), int(probe.size()), &p, nullptr) == SQLITE_OK && p
                && sqlite3_column_count(p) == cols) {
                for (int c = 0; c < cols; ++c)
                    flags[c] = isDateType(sqlite3_column_decltype(p, c));
            }
            sqlite3_finalize(p);
        }
        return flags;
    });
    for (int c = 0; c < cols && c < seen.size(); ++c)
        dates[c] = dates[c] || seen.at(c);
    return dates;
}
}
