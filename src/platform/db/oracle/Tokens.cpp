/*
 * Cuts a statement into tokens in one pass from left to right and joins token ranges back into
 * text. The loop in tokenize gathers blanks and comments into a pending lead, picks the token's
 * kind from its first one or two characters, and lets a helper find where it ends. Each helper
 * returns a position or length past what it has read, so the pass moves on. The kinds are tried in
 * an order that matters, since an x can open a blob or a name.
 */
#include "platform/db/oracle/Tokens.h"

#include "platform/db/DatabaseError.h"

namespace oracle::detail {

namespace {

// A digit, $ or # can continue a name but not open one, so tokenize can send 1a to the number
// branch and $a to the parameter branch.
bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// The end of the literal or quoted name opening at i (quote doubled inside).
qsizetype quotedEnd(const QString &s, qsizetype i)
{
    const QChar q = s.at(i);
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s.at(j) != q)
            continue;
        // In 'it''s' the quote at 3 is followed by another, so both are stepped over; the one at 6
        // stands alone and the end is 7.
        if (j + 1 < s.size() && s.at(j + 1) == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    throw DatabaseError(q == u'\'' ? QStringLiteral("ORA-01756: quoted string not properly terminated")
                                   : QStringLiteral("ORA-01740: missing double quote in identifier"));
}

qsizetype numberEnd(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    qsizetype j = i;
    while (j < n && s.at(j).isDigit())
        ++j;
    if (j < n && s.at(j) == u'.') {
        ++j;
        while (j < n && s.at(j).isDigit())
            ++j;
    }
    if (j < n && (s.at(j) == u'e' || s.at(j) == u'E')) {
        qsizetype k = j + 1;
        if (k < n && (s.at(k) == u'+' || s.at(k) == u'-'))
            ++k;
        // An e counts as an exponent only when a digit follows, after a sign or not: 2e+3 is one
        // number, while 2em ends after the 2 and em becomes a name.
        if (k < n && s.at(k).isDigit()) {
            while (k < n && s.at(k).isDigit())
                ++k;
            j = k;
        }
    }
    return j;
}

qsizetype operatorLength(const QString &s, qsizetype i)
{
    static const char *twoChar[] = {"||", "<=", ">=", "<>", "!=", "==", "<<", ">>"};
    for (const char *op : twoChar) {
        if (i + 1 < s.size() && s.at(i) == QLatin1Char(op[0]) && s.at(i + 1) == QLatin1Char(op[1]))
            return 2;
    }
    return 1;
}

} // namespace

Toks tokenize(const QString &s)
{
    // SQLite stops reading a statement at a NUL: what follows would be lost
    // (or, in a loop over statements, read forever).
    if (s.contains(QChar(u'\0')))
        throw DatabaseError(QStringLiteral("ORA-00911: invalid character (NUL in the statement text)"));
    Toks out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    QString lead;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            lead.append(c);
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            qsizetype e = s.indexOf(u'\n', i);
            if (e < 0)
                e = n;
            lead.append(QStringView(s).mid(i, e - i));
            i = e;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            lead.append(QStringView(s).mid(i, e - i));
            i = e;
            continue;
        }
        // The token takes the gathered lead, which is then emptied so that no blank or comment is
        // joined twice.
        Tok t{T::Op, QString(), lead};
        lead.clear();
        const qsizetype start = i;
        if (c == u'\'' || c == u'"') {
            t.type = c == u'\'' ? T::String : T::QIdent;
            i = quotedEnd(s, i);
        } else if ((c == u'x' || c == u'X') && i + 1 < n && s.at(i + 1) == u'\'') {
            // A blob literal: its quotes are not a text literal ('' is not NULL here).
            t.type = T::Blob;
            i = quotedEnd(s, i + 1);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            t.type = T::Number;
            i = numberEnd(s, i);
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identChar(s.at(j)))
                ++j;
            t.type = T::Ident;
            // A lone ? is a parameter, but @, : and $ need a name character behind them; otherwise
            // they fall through to the operators.
            i = j;
        } else if (c == u'?' || ((c == u'@' || c == u':' || c == u'$') && i + 1 < n && identChar(s.at(i + 1)))) {
            qsizetype j = i + 1;
            while (j < n && identChar(s.at(j)))
                ++j;
            t.type = T::Param;
            i = j;
        } else {
            t.type = T::Op;
            i += operatorLength(s, i);
        }
        t.text = s.mid(start, i - start);
        out.push_back(std::move(t));
    }
    // Eof is added even for an empty text, so the result has at least one token and trailing
    // comments are kept.
    out.push_back(Tok{T::Eof, QString(), lead});
    return out;
}

QString textOf(const Toks &toks, size_t from, size_t to, bool withFirstLead)
{
    QString s;
    for (size_t k = from; k < to; ++k) {
        if (k != from || withFirstLead)
            s += toks[k].lead;
        s += toks[k].text;
    }
    return s;
}

QString textOf(const Toks &toks)
{
    return textOf(toks, 0, toks.size());
}

bool is(const Tok &t, T type, const char *text)
{
    return t.type == type && t.text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

} // namespace oracle::detail
