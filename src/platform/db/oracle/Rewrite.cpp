#include "platform/db/oracle/Rewrite.h"

#include "platform/db/DatabaseError.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace oracle {

namespace detail {

namespace {

enum class T { Ident, QIdent, String, Number, Param, Op, Expr, Eof };

struct Tok
{
    T type;
    QString text;
    QString lead;   // whitespace and comments before the token
};

using Toks = std::vector<Tok>;

bool is(const Tok &t, T type, const char *text)
{
    return t.type == type && t.text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}
bool isOp(const Tok &t, const char *text) { return is(t, T::Op, text); }
bool isWord(const Tok &t, const char *text) { return is(t, T::Ident, text); }

bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

Toks tokenize(const QString &s)
{
    Toks out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    QString lead;
    while (i < n) {
        const QChar c = s.at(i);
        // trivia
        if (c.isSpace()) {
            lead.append(c);
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            qsizetype e = s.indexOf(u'\n', i);
            if (e < 0)
                e = n;
            lead.append(s.mid(i, e - i));
            i = e;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            lead.append(s.mid(i, e - i));
            i = e;
            continue;
        }
        Tok t{T::Op, QString(), lead};
        lead.clear();
        const qsizetype start = i;
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            if (!closed) {
                throw DatabaseError(c == u'\''
                    ? QStringLiteral("ORA-01756: quoted string not properly terminated")
                    : QStringLiteral("ORA-01740: missing double quote in identifier"));
            }
            t.type = c == u'\'' ? T::String : T::QIdent;
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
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
                if (k < n && s.at(k).isDigit()) {
                    while (k < n && s.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            t.type = T::Number;
            i = j;
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identChar(s.at(j)))
                ++j;
            t.type = T::Ident;
            i = j;
        } else if (c == u'?' || ((c == u'@' || c == u':' || c == u'$') && i + 1 < n && identChar(s.at(i + 1)))) {
            qsizetype j = i + 1;
            while (j < n && identChar(s.at(j)))
                ++j;
            t.type = T::Param;
            i = j;
        } else {
            static const char *twoChar[] = {"||", "<=", ">=", "<>", "!=", "==", "<<", ">>"};
            qsizetype len = 1;
            for (const char *op : twoChar) {
                if (i + 1 < n && s.at(i) == QLatin1Char(op[0]) && s.at(i + 1) == QLatin1Char(op[1])) {
                    len = 2;
                    break;
                }
            }
            t.type = T::Op;
            i += len;
        }
        t.text = s.mid(start, i - start);
        out.push_back(std::move(t));
    }
    out.push_back(Tok{T::Eof, QString(), lead});
    return out;
}

QString textOf(const Toks &toks, size_t from, size_t to, bool withFirstLead = true)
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

// ------------------------------------------------------------ token passes

void refuseOldOuterJoin(const Toks &t)
{
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (isOp(t[i], "(") && isOp(t[i + 1], "+") && isOp(t[i + 2], ")"))
            throw DatabaseError(QStringLiteral(
                "The outer join operator (+) is not supported: write the join as LEFT JOIN ... ON"));
    }
}

struct Specials
{
    int next = 0;           // next free placeholder number
    QByteArray sysdate;
    QByteArray user;

    QByteArray take() { return '?' + QByteArray::number(next++); }
};

// Placeholders of our own are numbered above every "?N" of the statement and
// of its comments (a switched-off block keeps its numbers); a "?N" inside a
// literal is text and does not count.
int firstFreePlaceholder(const Toks &toks)
{
    static const QRegularExpression re(QStringLiteral("\\?(\\d+)"));
    int max = 0;
    const auto scan = [&](const QString &s) {
        for (auto it = re.globalMatch(s); it.hasNext();)
            max = std::max(max, it.next().captured(1).toInt());
    };
    for (const Tok &t : toks) {
        if (t.lead.contains(u'?'))
            scan(t.lead);
        if (t.type == T::Param && t.text.startsWith(u'?'))
            scan(t.text);
    }
    return max + 1;
}

int firstFreePlaceholder(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\?(\\d+)"));
    int max = 0;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        max = std::max(max, it.next().captured(1).toInt());
    return max + 1;
}

Toks tokenPass(const Toks &in, Specials &specials)
{
    Toks out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const Tok &t = in[i];
        const bool afterDot = !out.empty() && isOp(out.back(), ".");
        if (t.type == T::String && t.text == QLatin1String("''")) {
            out.push_back(Tok{T::Ident, QStringLiteral("NULL"), t.lead});
            continue;
        }
        if (t.type == T::Ident && !afterDot && isSchema(t.text) && i + 2 < in.size()
            && isOp(in[i + 1], ".") && in[i + 2].type == T::Ident) {
            QStringList parts{t.text, in[i + 2].text};
            size_t j = i + 3;
            if (j + 1 < in.size() && isOp(in[j], ".") && in[j + 1].type == T::Ident) {
                parts << in[j + 1].text;
                j += 2;
            }
            out.push_back(Tok{T::Ident, parts.join(QStringLiteral("__")), t.lead});
            // A package function named without arguments is still a call.
            if (parts.size() == 3 && !(j < in.size() && isOp(in[j], "("))) {
                out.push_back(Tok{T::Op, QStringLiteral("("), QString()});
                out.push_back(Tok{T::Op, QStringLiteral(")"), QString()});
            }
            i = j - 1;
            continue;
        }
        if (t.type == T::Ident && !afterDot
            && (isWord(t, "SYSDATE") || isWord(t, "USER"))
            && !(i + 1 < in.size() && (isOp(in[i + 1], ".") || isOp(in[i + 1], "(")))) {
            QByteArray &name = isWord(t, "USER") ? specials.user : specials.sysdate;
            if (name.isEmpty())
                name = specials.take();
            out.push_back(Tok{T::Param, QString::fromLatin1(name), t.lead});
            continue;
        }
        out.push_back(t);
    }
    return out;
}

// ------------------------------------------------------------ expressions

bool isStopWord(const Tok &t)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"),
        QStringLiteral("IN"), QStringLiteral("LIKE"), QStringLiteral("GLOB"),
        QStringLiteral("BETWEEN"), QStringLiteral("ESCAPE"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"),
        QStringLiteral("OUTER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"),
        QStringLiteral("USING"), QStringLiteral("GROUP"), QStringLiteral("BY"),
        QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("NULLS"), QStringLiteral("UNION"),
        QStringLiteral("ALL"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"), QStringLiteral("DISTINCT"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"),
        QStringLiteral("END"), QStringLiteral("INSERT"), QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("UPDATE"), QStringLiteral("SET"),
        QStringLiteral("DELETE"), QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
        QStringLiteral("OVER"), QStringLiteral("PARTITION"), QStringLiteral("ROWS"),
        QStringLiteral("RANGE"), QStringLiteral("GROUPS"), QStringLiteral("WITH"),
        QStringLiteral("COLLATE"), QStringLiteral("FILTER"), QStringLiteral("WINDOW"),
        QStringLiteral("RETURNING"), QStringLiteral("PRECEDING"), QStringLiteral("FOLLOWING"),
        QStringLiteral("UNBOUNDED"), QStringLiteral("CURRENT"), QStringLiteral("ROW"),
    };
    return t.type == T::Ident && words.contains(t.text.toUpper());
}

bool isOperandStart(const Tok &t)
{
    switch (t.type) {
    case T::Number:
    case T::String:
    case T::Param:
    case T::Expr:
    case T::QIdent:
        return true;
    case T::Ident:
        return !isStopWord(t);
    case T::Op:
        return t.text == u"(";
    default:
        return false;
    }
}

// One unary-prefixed primary starting at i; returns the index after it, or
// npos when there is none.
constexpr size_t npos = size_t(-1);

size_t parsePrimary(const Toks &L, size_t i)
{
    const size_t n = L.size();
    size_t j = i;
    while (j < n && (isOp(L[j], "+") || isOp(L[j], "-")))
        ++j;
    if (j >= n || !isOperandStart(L[j]) || isOp(L[j], "("))
        return npos;
    const bool name = L[j].type == T::Ident || L[j].type == T::QIdent;
    ++j;
    if (name) {
        while (j + 1 < n && isOp(L[j], ".")
               && (L[j + 1].type == T::Ident || L[j + 1].type == T::QIdent || isOp(L[j + 1], "*")))
            j += 2;
        // A call: the argument group was collapsed into one Expr token whose
        // text starts with "(".
        if (j < n && L[j].type == T::Expr && L[j].text.startsWith(u'(')) {
            ++j;
            if (j + 1 < n && isWord(L[j], "FILTER") && L[j + 1].type == T::Expr)
                j += 2;
            if (j + 1 < n && isWord(L[j], "OVER")
                && (L[j + 1].type == T::Expr || L[j + 1].type == T::Ident))
                j += 2;
        }
    }
    if (j + 1 < n && isWord(L[j], "COLLATE"))
        j += 2;
    return j;
}

struct Piece
{
    size_t from, to;        // token range
    QString text;           // rebuilt text, without the first token's lead
    bool changed = false;
};

// term ('*' | '/' | '%') term ...; "/" becomes ORA_DIV.
bool parseMultiplicative(const Toks &L, size_t i, Piece &out)
{
    const size_t first = parsePrimary(L, i);
    if (first == npos)
        return false;
    std::vector<std::pair<size_t, Piece>> rest;   // operator index, operand
    size_t j = first;
    while (j < L.size() && (isOp(L[j], "*") || isOp(L[j], "/") || isOp(L[j], "%"))) {
        const size_t k = parsePrimary(L, j + 1);
        if (k == npos)
            break;
        rest.push_back({j, Piece{j + 1, k, textOf(L, j + 1, k, false)}});
        j = k;
    }
    out.from = i;
    out.to = j;
    bool hasDiv = false;
    for (const auto &r : rest)
        hasDiv = hasDiv || isOp(L[r.first], "/");
    if (!hasDiv) {
        out.text = textOf(L, i, j, false);
        return true;
    }
    QString acc = textOf(L, i, first, false);
    for (const auto &[op, piece] : rest) {
        if (isOp(L[op], "/"))
            acc = QStringLiteral("ORA_DIV(") + acc + QStringLiteral(", ") + piece.text + u')';
        else
            acc += u' ' + L[op].text + u' ' + piece.text;
    }
    out.text = acc;
    out.changed = true;
    return true;
}

// term (('+' | '-' | '||') term)*; "||" becomes ORA_CONCAT, left to right.
bool parseAdditive(const Toks &L, size_t i, Piece &out)
{
    Piece first;
    if (!parseMultiplicative(L, i, first))
        return false;
    std::vector<std::pair<size_t, Piece>> rest;
    size_t j = first.to;
    while (j < L.size() && (isOp(L[j], "+") || isOp(L[j], "-") || isOp(L[j], "||"))) {
        Piece p;
        if (!parseMultiplicative(L, j + 1, p))
            break;
        rest.push_back({j, p});
        j = p.to;
    }
    out.from = i;
    out.to = j;
    bool hasConcat = false;
    bool changed = first.changed;
    for (const auto &r : rest) {
        hasConcat = hasConcat || isOp(L[r.first], "||");
        changed = changed || r.second.changed;
    }
    if (!hasConcat && !changed) {
        out.text = textOf(L, i, j, false);
        return true;
    }
    out.changed = true;
    if (!hasConcat) {
        QString acc = first.text;
        for (const auto &[op, piece] : rest)
            acc += u' ' + L[op].text + u' ' + piece.text;
        out.text = acc;
        return true;
    }
    QString acc = first.text;
    QStringList concat;
    for (const auto &[op, piece] : rest) {
        if (isOp(L[op], "||")) {
            if (concat.isEmpty())
                concat << acc;
            concat << piece.text;
            continue;
        }
        if (!concat.isEmpty()) {
            acc = QStringLiteral("ORA_CONCAT(") + concat.join(QStringLiteral(", ")) + u')';
            concat.clear();
        }
        acc = u'(' + acc + u' ' + L[op].text + u' ' + piece.text + u')';
    }
    if (!concat.isEmpty())
        acc = QStringLiteral("ORA_CONCAT(") + concat.join(QStringLiteral(", ")) + u')';
    out.text = acc;
    return true;
}

void addNullsLast(Toks &L)
{
    const size_t n = L.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!(isWord(L[i], "ORDER") && isWord(L[i + 1], "BY")))
            continue;
        size_t start = i + 2;
        size_t j = start;
        for (;; ++j) {
            const bool end = j >= n || L[j].type == T::Eof || isOp(L[j], ";") || isOp(L[j], ")")
                || isWord(L[j], "LIMIT") || isWord(L[j], "OFFSET") || isWord(L[j], "FETCH")
                || isWord(L[j], "FOR") || isWord(L[j], "UNION") || isWord(L[j], "INTERSECT")
                || isWord(L[j], "EXCEPT") || isWord(L[j], "MINUS") || isWord(L[j], "ROWS")
                || isWord(L[j], "RANGE") || isWord(L[j], "GROUPS") || isWord(L[j], "WINDOW");
            if (end || isOp(L[j], ",")) {
                if (j > start) {
                    bool explicitNulls = false;
                    for (size_t k = start; k < j; ++k)
                        explicitNulls = explicitNulls || isWord(L[k], "NULLS");
                    // Oracle sorts NULL as the largest value; SQLite as the smallest.
                    if (!explicitNulls)
                        L[j - 1].text += isWord(L[j - 1], "DESC") ? QStringLiteral(" NULLS FIRST")
                                                                   : QStringLiteral(" NULLS LAST");
                }
                start = j + 1;
            }
            if (end)
                break;
        }
        i = j;
    }
}

// Rewrites the expressions of one level (no parentheses or CASE left in it).
Toks rewriteLevel(Toks L)
{
    for (size_t i = 0; i < L.size(); ++i) {
        if (!(isOperandStart(L[i]) || isOp(L[i], "-") || isOp(L[i], "+")))
            continue;
        Piece p;
        if (!parseAdditive(L, i, p) || p.to <= i)
            continue;
        if (p.changed) {
            Tok merged{T::Expr, p.text, L[i].lead};
            L.erase(L.begin() + qsizetype(i), L.begin() + qsizetype(p.to));
            L.insert(L.begin() + qsizetype(i), merged);
        } else {
            i = p.to - 1;
        }
    }
    addNullsLast(L);
    return L;
}

// Collapses CASE ... END (innermost first) and rewrites each level.
Toks rewriteFlat(const Toks &in)
{
    Toks out;
    std::vector<size_t> cases;
    for (const Tok &t : in) {
        if (isWord(t, "CASE")) {
            cases.push_back(out.size());
            out.push_back(t);
            continue;
        }
        if (isWord(t, "END") && !cases.empty()) {
            const size_t s = cases.back();
            cases.pop_back();
            Toks inner(out.begin() + qsizetype(s) + 1, out.end());
            const Toks done = rewriteLevel(inner);
            Tok merged{T::Expr, out[s].text + textOf(done) + t.lead + t.text, out[s].lead};
            out.resize(s);
            out.push_back(merged);
            continue;
        }
        out.push_back(t);
    }
    return rewriteLevel(out);
}

// Collapses each parenthesised group into one Expr token, innermost first.
Toks rewriteExpressions(const Toks &in)
{
    std::vector<Toks> stack(1);
    std::vector<Tok> opens;
    for (const Tok &t : in) {
        if (isOp(t, "(")) {
            opens.push_back(t);
            stack.emplace_back();
            continue;
        }
        if (isOp(t, ")") && !opens.empty()) {
            const Toks inner = rewriteFlat(stack.back());
            stack.pop_back();
            const Tok open = opens.back();
            opens.pop_back();
            stack.back().push_back(Tok{T::Expr, u'(' + textOf(inner) + t.lead + u')', open.lead});
            continue;
        }
        stack.back().push_back(t);
    }
    // Unbalanced "(": give the rest back as it was; SQLite reports the error.
    while (stack.size() > 1) {
        Toks top = std::move(stack.back());
        stack.pop_back();
        Tok open = opens.back();
        opens.pop_back();
        stack.back().push_back(open);
        for (Tok &t : top)
            stack.back().push_back(std::move(t));
    }
    return rewriteFlat(stack.front());
}

// ------------------------------------------------------------ statements

Toks fixDelete(Toks st)
{
    if (!st.empty() && isWord(st[0], "DELETE") && st.size() > 1 && !isWord(st[1], "FROM")
        && st[1].type != T::Eof && !isOp(st[1], ";"))
        st.insert(st.begin() + 1, Tok{T::Ident, QStringLiteral("FROM"), QStringLiteral(" ")});
    return st;
}

QString statementText(const Toks &st)
{
    return textOf(rewriteExpressions(fixDelete(st)));
}

bool isSqlStatementStart(const Tok &t)
{
    return isWord(t, "SELECT") || isWord(t, "INSERT") || isWord(t, "UPDATE")
        || isWord(t, "DELETE") || isWord(t, "WITH") || isWord(t, "REPLACE");
}

// The calls of an anonymous block, as statements run one after the other.
QString blockText(const std::vector<Toks> &statements)
{
    QStringList out;
    for (Toks st : statements) {
        if (st.empty())
            continue;
        if (isWord(st[0], "NULL") && st.size() == 1)
            continue;      // PL/SQL's empty statement
        if (isSqlStatementStart(st[0])) {
            out << statementText(st).trimmed();
            continue;
        }
        // A procedure call: name [ (args) ].
        st[0].lead.clear();
        QString call = statementText(st).trimmed();
        if (st.size() == 1)
            call += QStringLiteral("()");
        out << QStringLiteral("SELECT ") + call;
    }
    return out.join(QStringLiteral(";\n"));
}

Rewritten setRole(const QRegularExpressionMatch &m, Specials &specials)
{
    Rewritten r;
    const QByteArray roleParam = specials.take();
    r.sensitive = true;
    QString role = m.captured(1);
    if (role.startsWith(u'"') && role.endsWith(u'"') && role.size() >= 2)
        role = role.mid(1, role.size() - 2);
    else
        role = role.toUpper();
    r.binds.append({roleParam, role});
    const QString call = QStringLiteral("SELECT ORA_SET_ROLE(") + QString::fromLatin1(roleParam) + QStringLiteral(", ");
    QString password = m.captured(2).trimmed();
    if (m.captured(2).isNull()) {
        r.sql = call + QStringLiteral("NULL)");
        return r;
    }
    if (QRegularExpression(QStringLiteral("^\\?\\d+$")).match(password).hasMatch()) {
        r.sql = call + password + u')';
        return r;
    }
    if (password.startsWith(u'"') && password.endsWith(u'"') && password.size() >= 2)
        password = password.mid(1, password.size() - 2);
    const QByteArray passwordParam = specials.take();
    r.binds.append({passwordParam, password});
    r.sql = call + QString::fromLatin1(passwordParam) + u')';
    return r;
}

} // namespace

Rewritten rewriteUncached(const QString &sql)
{
    static const QRegularExpression setRoleRe(
        QStringLiteral("^\\s*SET\\s+ROLE\\s+(\"[^\"]*\"|\\S+?)(?:\\s+IDENTIFIED\\s+BY\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Specials specials;
    const auto roleMatch = setRoleRe.match(sql);
    if (roleMatch.hasMatch()) {
        specials.next = firstFreePlaceholder(sql);
        return setRole(roleMatch, specials);
    }

    const Toks raw = tokenize(sql);
    specials.next = firstFreePlaceholder(raw);
    refuseOldOuterJoin(raw);
    const Toks toks = tokenPass(raw, specials);

    // Split at ';' outside parentheses; the separators keep their place.
    std::vector<Toks> statements(1);
    std::vector<Tok> separators;
    int depth = 0;
    for (const Tok &t : toks) {
        if (isOp(t, "("))
            ++depth;
        else if (isOp(t, ")"))
            --depth;
        if (depth <= 0 && isOp(t, ";")) {
            separators.push_back(t);
            statements.emplace_back();
            continue;
        }
        if (t.type == T::Eof) {
            separators.push_back(t);
            continue;
        }
        statements.back().push_back(t);
    }

    Rewritten r;
    r.sysdateParam = specials.sysdate;
    r.userParam = specials.user;
    const bool isBlock = !statements.front().empty() && isWord(statements.front()[0], "BEGIN")
        && !(statements.front().size() > 1
             && (isWord(statements.front()[1], "TRANSACTION") || isWord(statements.front()[1], "DEFERRED")
                 || isWord(statements.front()[1], "IMMEDIATE") || isWord(statements.front()[1], "EXCLUSIVE")))
        && statements.front().size() > 1;
    if (isBlock) {
        std::vector<Toks> body;
        bool ended = false;
        for (size_t k = 0; k < statements.size(); ++k) {
            Toks st = statements[k];
            if (k == 0)
                st.erase(st.begin());
            if (!st.empty() && isWord(st[0], "END") && st.size() <= 2) {
                ended = true;
                continue;
            }
            if (ended) {
                if (!st.empty())
                    throw DatabaseError(QStringLiteral("PLS-00103: text found after the END of the block"));
                continue;
            }
            body.push_back(st);
        }
        if (!ended)
            throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting END"));
        r.block = true;
        r.sql = blockText(body);
        return r;
    }

    QString out;
    for (size_t k = 0; k < statements.size(); ++k) {
        out += statementText(statements[k]);
        if (k < separators.size())
            out += separators[k].lead + separators[k].text;
    }
    r.sql = out;
    return r;
}

std::vector<Token> tokenizeStatement(const QString &sql)
{
    std::vector<Token> out;
    for (const Tok &t : tokenize(sql)) {
        Token::Kind k = Token::Op;
        switch (t.type) {
        case T::Ident: k = Token::Ident; break;
        case T::QIdent: k = Token::QuotedIdent; break;
        case T::String: k = Token::String; break;
        case T::Number: k = Token::Number; break;
        case T::Param: k = Token::Param; break;
        case T::Eof: k = Token::End; break;
        case T::Op:
        case T::Expr: k = Token::Op; break;
        }
        out.push_back(Token{k, t.text, t.lead});
    }
    return out;
}

} // namespace detail

Rewritten rewrite(const QString &sql)
{
    static QMutex mutex;
    static QHash<QString, Rewritten> cache;
    {
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(sql);
        if (it != cache.constEnd())
            return it.value();
    }
    Rewritten r = detail::rewriteUncached(sql);
    if (!r.sensitive) {
        QMutexLocker lock(&mutex);
        if (cache.size() > 2000)
            cache.clear();
        cache.insert(sql, r);
    }
    return r;
}

} // namespace oracle
