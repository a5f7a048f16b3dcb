/*
 * Turns Oracle SQL text into PostgreSQL statements that use the helpers in pg_temp. rewrite()
 * looks in a cache shared under a mutex; on a miss, rewriteUncached() takes SET ROLE apart by
 * pattern or splits the tokens at semicolons, and an Emitter renders each part. Emitter::render()
 * walks a token range and calls itself for parentheses and arguments, so select lists and FROM
 * lists are tracked per nesting level. Each parameter it writes adds an entry to
 * Statement::sources, so text and sources belong together, and rendering a range twice numbers its
 * parameters twice.
 */
#include "platform/db/oracle/PgRewrite.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/Rewrite.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace oracle::pg {

namespace {

using detail::Token;
using Tokens = std::vector<Token>;

bool isOp(const Token &t, const char *text)
{
    return t.kind == Token::Op && t.text == QLatin1String(text);
}
// Matches unquoted words only, in either case: from and FROM match, while a quoted "FROM" has
// another kind and stays a name.
bool isWord(const Token &t, const char *text)
{
    return t.kind == Token::Ident && t.text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// Words after which "+" and "-" are signs, not operators.
bool isKeyword(const Token &t)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("IN"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("ESCAPE"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("BY"), QStringLiteral("HAVING"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("SET"),
        QStringLiteral("VALUES"), QStringLiteral("DISTINCT"), QStringLiteral("ALL"), QStringLiteral("ANY"),
        QStringLiteral("SOME"), QStringLiteral("EXISTS"), QStringLiteral("RETURN"), QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("JOIN"),
        QStringLiteral("USING"), QStringLiteral("INTO"), QStringLiteral("PRIOR"), QStringLiteral("WITH"),
    };
    return t.kind == Token::Ident && words.contains(t.text.toUpper());
}

// True when the token ends an operand, so that a following "+"/"-" is binary.
bool endsOperand(const Token &t)
{
    switch (t.kind) {
    case Token::Number:
    case Token::String:
    case Token::Param:
    case Token::QuotedIdent:
        return true;
    case Token::Ident:
        // END and NULL are not in the keyword list, so the minus in CASE ... END - 1 counts as
        // binary.
        return !isKeyword(t);
    case Token::Op:
        // After a closing parenthesis, as in (a) - 1, the minus subtracts; after another operator,
        // as in a = -1, it is a sign.
        return t.text == u")";
    default:
        return false;
    }
}

// Cast for a parameter by the kind letter of its value. For a kind without a case here, such as
// '0', the place decides: numeric beside an arithmetic operator, otherwise text.
QString castFor(char kind, bool arithmetic)
{
    switch (kind) {
    case 'N': return QStringLiteral("::numeric");
    case 'D': return QStringLiteral("::timestamp");
    case 'B': return QStringLiteral("::bytea");
    case 'T': return QStringLiteral("::text");
    default: return arithmetic ? QStringLiteral("::numeric") : QStringLiteral("::text");
    }
}

// Marks a search that found no end. It is the largest size_t, so it has to be tested before
// arithmetic: npos + 1 is 0.
constexpr size_t npos = size_t(-1);

// Renders one statement. It holds references to the tokens, kinds and Statement, which have to
// outlive it. Ranges are half-open index pairs. The recursive render() calls share two running
// numbers, the size of m_out.sources for $n and m_derived for table names, so a nested range must
// go through the same Emitter.
class Emitter
{
public:
    Emitter(const Tokens &t, const ValueKinds &kinds, Statement &out) : m_t(t), m_kinds(kinds), m_out(out) {}

    // Text of tokens [from, to), leads included.
    QString render(size_t from, size_t to);

private:
    const Tokens &m_t;
    const ValueKinds &m_kinds;
    Statement &m_out;

    size_t matching(size_t open, size_t to) const;
    size_t primaryEnd(size_t i, size_t to) const;
    std::vector<std::pair<size_t, size_t>> arguments(size_t open, size_t close) const;
    QString param(size_t i, bool cast, bool arithmetic, const char *nullCast = nullptr);
    QString argument(const std::pair<size_t, size_t> &a, bool castBareParam, const char *nullCast = nullptr);
    QString call(const QString &name, size_t open, size_t close, bool *handled);
    QString itemAlias(size_t from, size_t to) const;
    QString decode(const std::vector<std::pair<size_t, size_t>> &args);
    bool isNullLiteral(const std::pair<size_t, size_t> &a) const;
    bool hasAlias(size_t close, size_t to) const;

    int m_derived = 0;      // derived tables named by the rewrite
};

// Oracle lets a subquery in FROM go without a name; PostgreSQL (before 16)
// does not. True when the token after the closing parenthesis names it.
bool Emitter::hasAlias(size_t close, size_t to) const
{
    if (close + 1 >= to)
        return false;
    const Token &n = m_t[close + 1];
    if (n.kind == Token::QuotedIdent)
        return true;
    if (n.kind != Token::Ident)
        return false;
    static const QSet<QString> clauses = {
        QStringLiteral("WHERE"),   QStringLiteral("GROUP"),   QStringLiteral("ORDER"),  QStringLiteral("HAVING"),
        QStringLiteral("UNION"),   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"), QStringLiteral("MINUS"),
        QStringLiteral("JOIN"),    QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),  QStringLiteral("INNER"),
        QStringLiteral("FULL"),    QStringLiteral("CROSS"),   QStringLiteral("NATURAL"), QStringLiteral("ON"),
        QStringLiteral("USING"),   QStringLiteral("LIMIT"),   QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
        QStringLiteral("FOR"),     QStringLiteral("WINDOW"),  QStringLiteral("CONNECT"), QStringLiteral("START"),
    };
    // AS is not in the list, so both ") AS x" and ") x" count as named, while ") WHERE" does not.
    return !clauses.contains(n.text.toUpper());
}

// Index of the parenthesis that closes the one at open, or npos when none does before to. The
// token at open has to be an opening parenthesis, as the count starts with it: for (a(b)) the
// depth runs 1, 2, 1, 0.
size_t Emitter::matching(size_t open, size_t to) const
{
    int depth = 0;
    for (size_t k = open; k < to; ++k) {
        if (isOp(m_t[k], "("))
            ++depth;
        else if (isOp(m_t[k], ")") && --depth == 0)
            return k;
    }
    return npos;
}

// End of the operand that starts at i: signs, then a literal, a parameter, a
// (qualified) name with its call, FILTER and OVER parts, a parenthesised
// group or a CASE ... END.
size_t Emitter::primaryEnd(size_t i, size_t to) const
{
    size_t j = i;
    while (j < to && (isOp(m_t[j], "+") || isOp(m_t[j], "-")))
        ++j;
    if (j >= to)
        return npos;
    const Token &t = m_t[j];
    if (isOp(t, "(")) {
        // The result is one past the operand, so that it can serve as the end of a range.
        const size_t c = matching(j, to);
        return c == npos ? npos : c + 1;
    }
    if (isWord(t, "CASE")) {
        // CASE can nest: an inner CASE adds 1 and its END takes it off, so only the outer END
        // brings the depth to 0.
        int depth = 0;
        for (size_t k = j; k < to; ++k) {
            if (isWord(m_t[k], "CASE"))
                ++depth;
            else if (isWord(m_t[k], "END") && --depth == 0)
                return k + 1;
        }
        return npos;
    }
    if (t.kind == Token::Number || t.kind == Token::String || t.kind == Token::Param)
        return j + 1;
    if (t.kind != Token::Ident && t.kind != Token::QuotedIdent)
        return npos;
    ++j;
    // Each step takes a dot and a name, so S.P.F is passed in two steps. A dot without a name
    // after it stops the walk.
    while (j + 1 < to && isOp(m_t[j], ".")
           && (m_t[j + 1].kind == Token::Ident || m_t[j + 1].kind == Token::QuotedIdent))
        j += 2;
    if (j < to && isOp(m_t[j], "(")) {
        const size_t c = matching(j, to);
        if (c == npos)
            return npos;
        j = c + 1;
        // FILTER comes before OVER in the grammar, and both are optional. OVER may also name a
        // window, as in OVER w, which is one token instead of a group.
        for (const char *word : {"FILTER", "OVER"}) {
            if (j + 1 < to && isWord(m_t[j], word)) {
                if (isOp(m_t[j + 1], "(")) {
                    const size_t e = matching(j + 1, to);
                    if (e == npos)
                        return npos;
                    j = e + 1;
                } else if (m_t[j + 1].kind == Token::Ident) {
                    j += 2;
                }
            }
        }
    }
    return j;
}

// Gives one token range per argument. Commas in nested parentheses do not split: F(a, G(b, c)) has
// two ranges, a and G(b, c). Nothing is rendered here, so counting arguments adds no parameter to
// the statement.
std::vector<std::pair<size_t, size_t>> Emitter::arguments(size_t open, size_t close) const
{
    std::vector<std::pair<size_t, size_t>> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t k = open + 1; k < close; ++k) {
        if (isOp(m_t[k], "("))
            ++depth;
        else if (isOp(m_t[k], ")"))
            --depth;
        else if (depth == 0 && isOp(m_t[k], ",")) {
            args.push_back({start, k});
            start = k + 1;
        }
    }
    // An empty call F() has start equal to close and gives no range.
    if (start < close)
        args.push_back({start, close});
    return args;
}

// Each use of a parameter gets its own $n, even when the same ?n comes back, so that two uses can
// have different casts. ?2, ?1, ?2 become $1, $2, $3 with sources 1, 0, 1.
QString Emitter::param(size_t i, bool cast, bool arithmetic, const char *nullCast)
{
    const Token &t = m_t[i];
    bool ok = false;
    const int n = t.text.startsWith(u'?') ? t.text.mid(1).toInt(&ok) : 0;
    if (!ok || n < 1)
        throw DatabaseError(QStringLiteral("Unexpected parameter %1").arg(t.text));
    // Appended first, because the size afterwards is the one-based number of this $n; the stored
    // source is zero-based.
    m_out.sources.append(n - 1);
    QString text = t.lead + u'$' + QString::number(m_out.sources.size());
    if (cast) {
        // A parameter beyond the given kinds counts as '0'. nullCast applies to '0' alone; a known
        // kind keeps the cast of its value.
        const char kind = n - 1 < m_kinds.size() ? m_kinds.at(n - 1) : '0';
        text += kind == '0' && nullCast ? QLatin1String(nullCast) : castFor(kind, arithmetic);
    }
    return text;
}

// Oracle treats '' as NULL, so both spellings count, but only as the lone token of the argument.
bool Emitter::isNullLiteral(const std::pair<size_t, size_t> &a) const
{
    return a.second == a.first + 1
        && (isWord(m_t[a.first], "NULL") || (m_t[a.first].kind == Token::String && m_t[a.first].text == u"''"));
}

// One argument; a bare parameter takes the type of its value when the
// function is one of our overloaded helpers.
QString Emitter::argument(const std::pair<size_t, size_t> &a, bool castBareParam, const char *nullCast)
{
    // Without a cast PostgreSQL could not choose between overloads such as ora_trunc(timestamp)
    // and ora_trunc(numeric).
    if (castBareParam && a.second == a.first + 1 && m_t[a.first].kind == Token::Param)
        return m_t[a.first].lead + param(a.first, true, false, nullCast).trimmed();
    return render(a.first, a.second);
}

// Writes DECODE as a CASE: args[0] is compared with args[1], args[3] and so on, each followed by
// its result. DECODE(a,1,'x',b) gives CASE WHEN (a)::numeric = 1 THEN 'x' ELSE pg_temp.ora_text(b)
// END. The first argument is rendered again for each search, so a parameter in it takes a new $n
// each time.
QString Emitter::decode(const std::vector<std::pair<size_t, size_t>> &args)
{
    if (args.size() < 3)
        throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    // The result has the type of the first result: after a text literal
    // the other results turn into text as Oracle converts them.
    const auto &first = args[2];
    const bool textResult = first.second == first.first + 1 && m_t[first.first].kind == Token::String
        && m_t[first.first].text != u"''";
    const auto result = [&](const std::pair<size_t, size_t> &r, bool isFirst) {
        if (!textResult || isFirst || isNullLiteral(r)
            || (r.second == r.first + 1 && m_t[r.first].kind == Token::String))
            return render(r.first, r.second);
        return QStringLiteral("pg_temp.ora_text(") + render(r.first, r.second) + u')';
    };
    QString out = QStringLiteral("CASE");
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        const auto &search = args[k];
        QString condition;
        // DECODE matches NULL with NULL, which = does not, so a NULL search needs IS NULL.
        if (isNullLiteral(search)) {
            condition = u'(' + render(args[0].first, args[0].second) + QStringLiteral(") IS NULL");
        } else {
            // Signs are skipped so that -1 counts as a literal. The bound leaves the last token of
            // the search in place, even if that is a sign.
            size_t s = search.first;
            while (s + 1 < search.second && (isOp(m_t[s], "-") || isOp(m_t[s], "+")))
                ++s;
            const bool literal = search.second == s + 1
                && (m_t[s].kind == Token::Number || m_t[s].kind == Token::String);
            if (literal) {
                // Compared in the type of the search, as Oracle does.
                const QString type = m_t[s].kind == Token::Number ? QStringLiteral("numeric") : QStringLiteral("text");
                condition = u'(' + render(args[0].first, args[0].second) + QStringLiteral(")::") + type
                    + QStringLiteral(" = ") + render(search.first, search.second);
            } else {
                // Here both sides may be NULL, and IS NOT DISTINCT FROM counts that as a match. A
                // literal search is not NULL, so = is enough above.
                condition = u'(' + render(args[0].first, args[0].second) + QStringLiteral(") IS NOT DISTINCT FROM (")
                    + render(search.first, search.second) + u')';
            }
        }
        out += QStringLiteral(" WHEN ") + condition + QStringLiteral(" THEN ") + result(args[k + 1], k + 1 == 2);
    }
    // With 4 arguments k stops at 3, the default. With 3 or 5 it equals the size, no ELSE is
    // written, and the CASE gives NULL when nothing matches, as DECODE does.
    if (k < args.size())
        out += QStringLiteral(" ELSE ") + result(args[k], false);
    return out + QStringLiteral(" END");
}

// A call of a builtin that needs another form; handled false leaves it as is.
QString Emitter::call(const QString &name, size_t open, size_t close, bool *handled)
{
    *handled = true;
    // Only ranges are taken here; text is made inside the branch that returns it. Rendering adds
    // to sources, so arguments rendered for a call that is then left as it is would be numbered
    // twice, once here and once in render().
    const auto args = arguments(open, close);
    const QString upper = name.toUpper();
    // The first argument of an overloaded helper takes the type of its value;
    // a NULL one the type the helper is mostly used with.
    const auto joined = [&](bool castFirst, const char *nullCast = "::text") {
        QStringList parts;
        for (size_t k = 0; k < args.size(); ++k)
            parts << argument(args[k], castFirst && k == 0, nullCast);
        return parts.join(u',');
    };
    // COALESCE finds a common type for its arguments, so a bare parameter is not cast here.
    if (upper == u"NVL" && args.size() == 2)
        return QStringLiteral("COALESCE(") + joined(false) + u')';
    if (upper == u"DECODE")
        return decode(args);
    // The inner parentheses make the cast cover the whole argument; in a || b::numeric it would
    // bind to b alone.
    if (upper == u"TO_NUMBER" && args.size() == 1)
        return QStringLiteral("((") + render(args[0].first, args[0].second) + QStringLiteral("))::numeric");
    if (upper == u"TO_NUMBER")
        return QStringLiteral("oracle.to_number(") + joined(false) + u')';
    if (upper == u"TO_CHAR" && args.size() == 1)
        return QStringLiteral("pg_temp.ora_text(") + joined(true) + u')';
    if (upper == u"TO_CHAR" && args.size() == 2)
        return QStringLiteral("pg_temp.ora_to_char(") + joined(true, "::numeric") + u')';
    if (upper == u"TO_DATE")
        return QStringLiteral("oracle.to_date(") + joined(false) + u')';
    if (upper == u"TRUNC")
        return QStringLiteral("pg_temp.ora_trunc(") + joined(true, "::timestamp") + u')';
    if (upper == u"SUBSTR" || upper == u"LPAD" || upper == u"RPAD")
        return QStringLiteral("pg_temp.ora_") + name.toLower() + u'(' + joined(true) + u')';
    if (upper == u"TRIM" && args.size() == 1) {
        // TRIM(LEADING '0' FROM x) has no comma and so counts as one argument. PostgreSQL reads
        // this form itself, and the return comes before any parameter is numbered.
        for (size_t k = open + 1; k < close; ++k)
            if (isWord(m_t[k], "FROM") || isWord(m_t[k], "LEADING") || isWord(m_t[k], "TRAILING")
                || isWord(m_t[k], "BOTH")) {
                *handled = false;
                return QString();
            }
        return QStringLiteral("pg_temp.ora_trim(") + joined(true) + u')';
    }
    if (upper == u"INSTR" || upper == u"NVL2")
        return QStringLiteral("oracle.") + name.toLower() + u'(' + joined(false) + u')';
    *handled = false;
    return QString();
}

// A select item without an alias is named by its text, as SQLite and Oracle
// name it (the server would name it after its last function); a plain column
// keeps its own name.
QString Emitter::itemAlias(size_t from, size_t to) const
{
    if (from >= to)
        return QString();
    const Token &last = m_t[to - 1];
    const bool single = to == from + 1;
    if (single && (last.kind == Token::Ident || last.kind == Token::QuotedIdent || isOp(last, "*")))
        return QString();
    // A last name is an alias after AS or a finished operand, as in NVL(a,0) x, and a column after
    // a dot, as in t.a. In a + b an operator stands before it, so the item still needs a name. END
    // closes a CASE and is no alias.
    if (!single && (last.kind == Token::Ident || last.kind == Token::QuotedIdent) && !isWord(last, "END")) {
        const Token &before = m_t[to - 2];
        if (isWord(before, "AS") || endsOperand(before) || isOp(before, "."))
            return QString();   // an alias, or a qualified column
    }
    if (!single && isOp(last, "*"))
        return QString();       // t.*
    if (single && last.kind == Token::Param)
        return QString();       // named by the parameter rule
    QString text = last.text;
    // Built backwards from the source tokens, not the rewritten text: NVL(a,0) keeps that name
    // though it is sent as COALESCE. The test k-- > from compares before it decrements, so the
    // loop also ends properly at from = 0.
    for (size_t k = to - 1; k-- > from;)
        text = m_t[k].text + m_t[k + 1].lead + text;
    text = text.simplified();
    // PostgreSQL cuts identifiers at 63 bytes, so UTF-8 bytes are counted, not characters. A
    // double quote in the text would end the quoted name early.
    if (text.contains(u'"') || text.toUtf8().size() > 63)
        return QString();
    return QStringLiteral(" AS \"") + text + u'"';
}

// Cases that consume several tokens move i to the last of them, and the loop goes on after it.
// prev and next stay inside the range, so a minus at the start of a group has no prev and is a
// sign. A group is rendered by a nested call with its own flags, so its commas do not end a select
// item out here.
QString Emitter::render(size_t from, size_t to)
{
    QString out;
    bool selectList = false;
    bool fromList = false;      // between FROM and the clause after it
    size_t itemStart = from;
    const auto endItem = [&](size_t end) {
        if (selectList)
            out += itemAlias(itemStart, end);
        itemStart = end + 1;
    };
    for (size_t i = from; i < to; ++i) {
        const Token &t = m_t[i];
        // The alias belongs before the comma or FROM, so the item is closed before the token
        // itself is written.
        if (selectList && (isOp(t, ",") || isWord(t, "FROM") || isWord(t, "INTO")))
            endItem(i);
        const Token *prev = i > from ? &m_t[i - 1] : nullptr;
        const Token *next = i + 1 < to ? &m_t[i + 1] : nullptr;
        const bool afterDot = prev && isOp(*prev, ".");
        switch (t.kind) {
        case Token::String:
            out += t.lead + (t.text == u"''" ? QStringLiteral("NULL") : t.text);
            // Beside "||" a literal is text (an untyped one would take the
            // other operand's type).
            if (t.text != u"''" && ((prev && isOp(*prev, "||")) || (next && isOp(*next, "||"))))
                out += QStringLiteral("::text");
            break;
        case Token::Param: {
            const auto arithmeticOp = [](const Token *x) {
                return x && (isOp(*x, "+") || isOp(*x, "-") || isOp(*x, "*") || isOp(*x, "/"));
            };
            // PostgreSQL cannot infer a type for $1 IS NULL, and arithmetic and || have several
            // candidates, so these places get a cast, as does a lone parameter in a select list.
            // Elsewhere, as in a = ?1, the context gives the type.
            const bool arithmetic = arithmeticOp(prev) || arithmeticOp(next);
            const bool bare = selectList && (!prev || isWord(*prev, "SELECT") || isWord(*prev, "DISTINCT") || isOp(*prev, ","))
                && (!next || isOp(*next, ",") || isWord(*next, "FROM") || next->kind == Token::End);
            const bool isNullTest = next && isWord(*next, "IS");
            const bool concatenated = (prev && isOp(*prev, "||")) || (next && isOp(*next, "||"));
            out += param(i, arithmetic || bare || isNullTest || concatenated, arithmetic);
            if (bare)
                out += QStringLiteral(" AS \"") + t.text + u'"';
            break;
        }
        case Token::Ident: {
            if (isWord(t, "SELECT")) {
                selectList = true;
                itemStart = i + 1;
                // DISTINCT and ALL belong to SELECT and must not get into the name of the first
                // item.
                if (next && (isWord(*next, "DISTINCT") || isWord(*next, "ALL")))
                    itemStart = i + 2;
            } else if (isWord(t, "FROM") || isWord(t, "WHERE") || isWord(t, "INTO") || isWord(t, "GROUP")
                     || isWord(t, "ORDER") || isWord(t, "HAVING"))
                selectList = false;
            // JOIN, ON and AS occur within a FROM list and leave the flag alone; another keyword,
            // such as WHERE, ends the list.
            if (!afterDot && isKeyword(t) && !isWord(t, "JOIN") && !isWord(t, "ON") && !isWord(t, "AS"))
                fromList = isWord(t, "FROM");
            // SCHEMA.PACKAGE.FUNCTION: a function of the schema, always a call.
            if (!afterDot && isSchema(t.text) && i + 4 < to && isOp(m_t[i + 1], ".")
                && m_t[i + 2].kind == Token::Ident && isOp(m_t[i + 3], ".") && m_t[i + 4].kind == Token::Ident) {
                // S.P.F becomes S.P__F, because PostgreSQL would read the first of three name
                // parts as a database.
                out += t.lead + t.text + u'.' + m_t[i + 2].text + QStringLiteral("__") + m_t[i + 4].text;
                i += 4;
                // Only missing parentheses are added; those in the text are rendered in the next
                // turn of the loop.
                if (!(i + 1 < to && isOp(m_t[i + 1], "(")))
                    out += QStringLiteral("()");
                break;
            }
            const bool called = next && isOp(*next, "(");
            const bool qualified = next && isOp(*next, ".");
            if (!afterDot && !called && !qualified && (isWord(t, "SYSDATE") || isWord(t, "USER"))) {
                const bool sysdate = isWord(t, "SYSDATE");
                out += t.lead + (sysdate ? QStringLiteral("pg_temp.ora_sysdate()") : QStringLiteral("pg_temp.ora_user()"));
                // itemAlias() gives no name to a single word, and the server would name the column
                // ora_sysdate or ora_user, so the alias is written here.
                const bool bare = selectList && prev && (isWord(*prev, "SELECT") || isOp(*prev, ","))
                    && (!next || isOp(*next, ",") || isWord(*next, "FROM") || next->kind == Token::End);
                if (bare)
                    out += sysdate ? QStringLiteral(" AS \"SYSDATE\"") : QStringLiteral(" AS \"USER\"");
                break;
            }
            if (!afterDot && !called && !qualified && isWord(t, "DUAL")) {
                out += t.lead + QStringLiteral("oracle.dual");
                break;
            }
            if (!afterDot && called) {
                const size_t close = matching(i + 1, to);
                if (close != npos) {
                    bool handled = false;
                    const QString mapped = call(t.text, i + 1, close, &handled);
                    if (handled) {
                        out += t.lead + mapped;
                        // call() has rendered the arguments already; going on inside them would
                        // write them twice.
                        i = close;
                        break;
                    }
                }
            }
            out += t.lead + t.text;
            break;
        }
        case Token::Op: {
            if (isOp(t, "(")) {
                const size_t close = matching(i, to);
                if (close == npos) {
                    out += t.lead + t.text;
                    break;
                }
                if (close == i + 2 && isOp(m_t[i + 1], "+"))
                    throw DatabaseError(QStringLiteral(
                        "The outer join operator (+) is not supported: write the join as LEFT JOIN ... ON"));
                out += t.lead + u'(' + render(i + 1, close) + m_t[close].lead + u')';
                // A comma counts only within a FROM list: after a comma in a select list, (SELECT
                // ...) is a scalar value and takes no table name.
                const bool derived = prev && (isWord(*prev, "FROM") || isWord(*prev, "JOIN") || (fromList && isOp(*prev, ",")))
                    && (isWord(m_t[i + 1], "SELECT") || isWord(m_t[i + 1], "WITH"));
                // The inner text is rendered by now, so numbers run from the inside out: of two
                // nested subqueries the inner gets 1 and the outer 2.
                if (derived && !hasAlias(close, to))
                    out += QStringLiteral(" est03_derived_%1").arg(++m_derived);
                i = close;
                break;
            }
            const bool binary = prev && endsOperand(*prev);
            if (isOp(t, "||")) {
                // Unqualified, this would be the built-in ||, as PostgreSQL does not search
                // pg_temp for operators. OPERATOR() forms share one precedence, below * and / and
                // above comparisons, so a || b + c groups from the left as in Oracle.
                out += t.lead + QStringLiteral(" OPERATOR(pg_temp.||) ");
                break;
            }
            if (binary && (isOp(t, "+") || isOp(t, "-"))) {
                out += t.lead + QStringLiteral(" OPERATOR(pg_temp.") + t.text + QStringLiteral(") ");
                break;
            }
            if (isOp(t, "/")) {
                // The whole operand is needed so that the cast covers it: 7 / 2 becomes 7 /
                // (2)::float8, which is 3.5 where integer division gives 3. When no end is found,
                // the slash goes out unchanged.
                const size_t end = primaryEnd(i + 1, to);
                if (end != npos) {
                    // A bare parameter is cast by the emitter already.
                    // Binary floating point, as the SQLite dialect divides:
                    // the same quotients on both engines.
                    out += t.lead + QStringLiteral("/ (") + render(i + 1, end) + QStringLiteral(")::float8");
                    i = end - 1;
                    break;
                }
            }
            out += t.lead + t.text;
            break;
        }
        default:
            out += t.lead + t.text;
            break;
        }
    }
    // In a SELECT without FROM the last item is still open here.
    if (selectList)
        endItem(to);
    return out;
}

QString statementText(const Tokens &t, size_t from, size_t to, const ValueKinds &kinds, Statement &st)
{
    Emitter e(t, kinds, st);
    // DELETE t: FROM is optional in Oracle.
    if (from + 1 < to && isWord(t[from], "DELETE") && !isWord(t[from + 1], "FROM"))
        return t[from].lead + t[from].text + QStringLiteral(" FROM") + e.render(from + 1, to);
    return e.render(from, to);
}

// Tells SQL from procedure calls inside a block: a statement that starts with another word is sent
// as SELECT name(...).
bool isSqlStatementStart(const Token &t)
{
    return isWord(t, "SELECT") || isWord(t, "INSERT") || isWord(t, "UPDATE") || isWord(t, "DELETE")
        || isWord(t, "WITH");
}

// Turns SET ROLE into a call of ora_set_role() with bound values. Negative sources stand for
// r.binds: -1 for the role in binds[0], -2 for a password from the text in binds[1]. Others are
// the caller's parameters. The sensitive flag keeps the result out of the cache.
Rewritten setRole(const QRegularExpressionMatch &m)
{
    Rewritten r;
    r.sensitive = true;
    Statement st;
    QString role = m.captured(1);
    // A quoted name keeps its case and an unquoted one is folded up, as in Oracle: "App" gives
    // App, app gives APP. The size test keeps a single quote character from passing as a pair.
    if (role.startsWith(u'"') && role.endsWith(u'"') && role.size() >= 2)
        role = role.mid(1, role.size() - 2);
    else
        role = role.toUpper();
    r.binds.append(role);
    st.sources.append(-1);
    QString password = m.captured(2).trimmed();
    static const QRegularExpression placeholder(QStringLiteral("^\\?(\\d+)$"));
    // A null capture means that there is no IDENTIFIED BY, so the statement has one parameter and
    // one source.
    if (m.captured(2).isNull()) {
        st.sql = QStringLiteral("SELECT ora_set_role($1::text, NULL::text)");
    } else if (const auto pm = placeholder.match(password); pm.hasMatch()) {
        st.sources.append(pm.captured(1).toInt() - 1);
        st.sql = QStringLiteral("SELECT ora_set_role($1::text, $2::text)");
    } else {
        if (password.startsWith(u'"') && password.endsWith(u'"') && password.size() >= 2)
            password = password.mid(1, password.size() - 2);
        r.binds.append(password);
        st.sources.append(-2);
        st.sql = QStringLiteral("SELECT ora_set_role($1::text, $2::text)");
    }
    r.statements.append(st);
    return r;
}

Rewritten rewriteUncached(const QString &sql, const ValueKinds &kinds)
{
    static const QRegularExpression setRoleRe(
        QStringLiteral("^\\s*SET\\s+ROLE\\s+(\"[^\"]*\"|\\S+?)(?:\\s+IDENTIFIED\\s+BY\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = setRoleRe.match(sql); m.hasMatch())
        return setRole(m);

    const Tokens t = detail::tokenizeStatement(sql);
    // Statements split at ';' outside parentheses.
    std::vector<std::pair<size_t, size_t>> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        if (isOp(t[k], "("))
            ++depth;
        else if (isOp(t[k], ")"))
            --depth;
        // The End token closes the last part, so parts.front() below exists even for a text
        // without a semicolon. A semicolon at the end of the text leaves an empty part, which is
        // skipped later.
        if ((depth <= 0 && isOp(t[k], ";")) || t[k].kind == Token::End) {
            parts.push_back({start, k});
            start = k + 1;
        }
    }

    Rewritten r;
    const auto &first = parts.front();
    // BEGIN alone, BEGIN TRANSACTION and BEGIN WORK are passed on as ordinary SQL. A block has
    // another token after BEGIN before the first semicolon.
    const bool isBlock = first.second > first.first + 1 && isWord(t[first.first], "BEGIN")
        && !isWord(t[first.first + 1], "TRANSACTION") && !isWord(t[first.first + 1], "WORK");
    if (!isBlock) {
        for (const auto &[from, to] : parts) {
            if (from == to)
                continue;
            Statement st;
            st.sql = statementText(t, from, to, kinds, st);
            if (!st.sql.trimmed().isEmpty())
                r.statements.append(st);
        }
        if (r.statements.size() > 1)
            r.block = true;
        return r;
    }

    bool ended = false;
    for (size_t k = 0; k < parts.size(); ++k) {
        size_t from = parts[k].first;
        const size_t to = parts[k].second;
        // No semicolon follows BEGIN, so it shares a part with the first statement. BEGIN a; b(1);
        // END; splits into BEGIN a, b(1), END and an empty part, and gives SELECT a() and SELECT
        // b(1).
        if (k == 0)
            ++from;
        // Up to two tokens, so END may be followed by a name.
        if (from < to && isWord(t[from], "END") && to - from <= 2) {
            ended = true;
            continue;
        }
        if (ended) {
            if (from < to)
                throw DatabaseError(QStringLiteral("PLS-00103: text found after the END of the block"));
            continue;
        }
        // NULL; does nothing in a block and sends nothing, so a block can end up with no
        // statements.
        if (from == to || (to == from + 1 && isWord(t[from], "NULL")))
            continue;
        Statement st;
        if (isSqlStatementStart(t[from])) {
            st.sql = statementText(t, from, to, kinds, st).trimmed();
        } else {
            // A procedure call: name [ (args) ].
            QString call = statementText(t, from, to, kinds, st).trimmed();
            if (!call.endsWith(u')'))
                call += QStringLiteral("()");
            st.sql = QStringLiteral("SELECT ") + call;
        }
        r.statements.append(st);
    }
    if (!ended)
        throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting END"));
    r.block = true;
    return r;
}

} // namespace

// Returns a copy, taken under the lock. The lock is not held while rewriting, so two threads may
// work on the same text at once, and the later insert replaces the earlier. A text that raises
// DatabaseError adds nothing to the cache.
Rewritten rewrite(const QString &sql, const ValueKinds &kinds)
{
    static QMutex mutex;
    static QHash<QString, Rewritten> cache;
    static int generation = 0;
    // Casts depend on the kinds, so they are part of the key: SELECT ?1 becomes $1::numeric for N
    // and $1::text for T.
    const QString key = sql + QChar(0x1f) + QString::fromLatin1(kinds);
    {
        QMutexLocker lock(&mutex);
        // render() asks isSchema(), so entries made under an earlier set of schemas may no longer
        // hold and are dropped.
        if (generation != oracle::detail::schemasGeneration()) {
            generation = oracle::detail::schemasGeneration();
            cache.clear();
        }
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return it.value();
    }
    Rewritten r = rewriteUncached(sql, kinds);
    if (!r.sensitive) {
        QMutexLocker lock(&mutex);
        // Emptied as a whole once it has passed 2000, so it holds at most 2001 entries.
        if (cache.size() > 2000)
            cache.clear();
        cache.insert(key, r);
    }
    return r;
}

} // namespace oracle::pg
