/*
 * Turns SQL text written for Oracle into text that SQLite can run, together with the binds the
 * rewrite adds. The text is cut into tokens, a token pass replaces Oracle's special names, and the
 * result is split at its semicolons. Expressions are then collapsed from the innermost parentheses
 * and CASE outwards, so that each level is a flat token list whose operators can be regrouped by
 * Oracle's precedence. SET ROLE leaves this path before tokenizing, and a BEGIN block is turned
 * into a list of calls after the split. A Specials object carries the placeholder numbering
 * through a rewrite, and it must be set from the raw tokens before the token pass draws on it.
 * Finished results are kept in a mutex-guarded cache, except those marked sensitive.
 */
#include "platform/db/oracle/Rewrite.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/oracle/NativeForms.h"
#include "platform/db/oracle/Tokens.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace oracle {

namespace detail {

namespace {

// ------------------------------------------------------------ token passes

void refuseOldOuterJoin(const Toks &t)
{
    // Looks at tokens rather than text, so "( + )" with blanks is refused too, while the same
    // characters inside a literal are one String token and pass. Writing the bound as i + 2 < size
    // avoids unsigned wrap-around on short lists.
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (isOp(t[i], "(") && isOp(t[i + 1], "+") && isOp(t[i + 2], ")"))
            throw DatabaseError(QStringLiteral(
                "The outer join operator (+) is not supported: write the join as LEFT JOIN ... ON"));
    }
}

// The placeholder numbering of one rewrite. An empty sysdate or user means that the text has not
// used that name so far; the first use fills it in and later uses repeat it.
struct Specials
{
    qint64 next = 1;        // next free placeholder number
    QByteArray sysdate;
    QByteArray user;

    // Returns the current number and then advances: with next at 4 it gives "?4" and leaves 5.
    QByteArray take() { return '?' + QByteArray::number(next++); }
};

// The number of a "?N" placeholder. SQLite refuses numbers above its limit
// (far below a billion), so longer digit strings only need to stay in range.
qint64 placeholderNumber(QStringView text)
{
    // Also called with the password text of SET ROLE, which may hold anything after the "?". A
    // bare "?" or non-digits give 0, and ten or more digits give 999999999, so adding 1 to the
    // result cannot overflow.
    const QStringView digits = text.mid(1);
    if (digits.isEmpty() || digits.size() > 9)
        return digits.isEmpty() ? 0 : 999999999;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? n : 0;
}

// Placeholders of our own are numbered above every "?N" that SQLite will
// see: the statement's placeholders, not those in comments or literals (the
// executor binds our names before the statement's).
qint64 firstFreePlaceholder(const Toks &toks)
{
    // Starting from 0 makes the result 1 for a text without numbered placeholders; with ?2 and ?5
    // it is 6. Gaps such as ?3 are not reused.
    qint64 max = 0;
    for (const Tok &t : toks) {
        if (t.type == T::Param && t.text.startsWith(u'?'))
            max = std::max(max, placeholderNumber(t.text));
    }
    return max + 1;
}

bool isStopWord(const Tok &t);

// A table's place: right after FROM or JOIN, or after a comma of a FROM
// list (the nearest clause word before it, at the same depth, is FROM).
bool inFromList(const Toks &out)
{
    // Works on the tokens already written, so it must be called before the candidate table itself
    // is pushed.
    if (out.empty())
        return false;
    if (isWord(out.back(), "FROM") || isWord(out.back(), "JOIN"))
        return true;
    if (!isOp(out.back(), ","))
        return false;
    // Walking backwards, ")" enters a group and "(" leaves it, so words inside a finished subquery
    // or call are not taken for clause words of this level.
    int depth = 0;
    for (size_t k = out.size(); k-- > 0;) {
        const Tok &t = out[k];
        if (isOp(t, ")")) {
            ++depth;
        } else if (isOp(t, "(")) {
            // An opening parenthesis at depth 0 encloses the comma itself, as in "f(a, DUAL": the
            // comma separates arguments, not tables.
            if (depth == 0)
                return false;
            // Words that occur inside a join and its ON condition are stepped over; the first
            // other clause word decides. In "FROM a JOIN b ON a.x = b.x, DUAL" the walk reaches
            // FROM and answers true; in "SELECT a, DUAL" it stops at SELECT and answers false.
            --depth;
        } else if (depth == 0 && isStopWord(t) && !isWord(t, "AS") && !isWord(t, "ON") && !isWord(t, "JOIN")
                   && !isWord(t, "INNER") && !isWord(t, "LEFT") && !isWord(t, "OUTER") && !isWord(t, "CROSS")
                   && !isWord(t, "AND") && !isWord(t, "OR") && !isWord(t, "NOT") && !isWord(t, "IS")
                   && !isWord(t, "IN")) {
            return isWord(t, "FROM");
        }
    }
    return false;
}

// Goes once from left to right, looking ahead in the input and back in the output. A replacement
// takes over the lead of the token it replaces, which keeps the spacing of the text.
Toks tokenPass(const Toks &in, Specials &specials)
{
    Toks out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const Tok &t = in[i];
        // A name after a dot is a member of something else, so t.USER or t.DUAL must stay a plain
        // name.
        const bool afterDot = !out.empty() && isOp(out.back(), ".");
        // Oracle treats the empty string as NULL, whereas SQLite keeps the two apart. Only a whole
        // literal is meant: the doubled quote in 'it''s' is part of a longer token.
        if (t.type == T::String && t.text == QLatin1String("''")) {
            out.push_back(Tok{T::Ident, QStringLiteral("NULL"), t.lead});
            continue;
        }
        if (t.type == T::Ident && !afterDot && isSchema(t.text) && i + 2 < in.size()
            && isOp(in[i + 1], ".") && in[i + 2].type == T::Ident) {
            // If S is a known schema, S.T becomes S__T and S.P.F becomes S__P__F, giving SQLite
            // one plain name. j is the index after the last part taken; a quoted third part is not
            // joined.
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
            // The loop's own ++i then lands on j, the first token after the name.
            i = j - 1;
            continue;
        }
        // Oracle's one-row table, produced here rather than created on the
        // connection: the host's own statements must not see it.
        if (isWord(t, "DUAL") && !afterDot && !(i + 1 < in.size() && (isOp(in[i + 1], ".") || isOp(in[i + 1], "(")))
            && inFromList(out)) {
            // An Expr token counts as a finished operand in the later passes, so the subquery's
            // own words are not examined again.
            out.push_back(Tok{T::Expr, QStringLiteral("(SELECT 'X' AS DUMMY)"), t.lead});
            const Tok &next = in[i + 1];
            const bool aliased = isWord(next, "AS") || next.type == T::QIdent
                || (next.type == T::Ident && !isStopWord(next));
            // Without an alias the subquery is named DUAL, so that DUAL.DUMMY still resolves:
            // "FROM DUAL WHERE" becomes "FROM (SELECT 'X' AS DUMMY) DUAL WHERE". In "FROM DUAL d"
            // the alias d is left to do this.
            if (!aliased)
                out.push_back(Tok{T::Ident, QStringLiteral("DUAL"), QStringLiteral(" ")});
            continue;
        }
        if (t.type == T::Ident && !afterDot
            && (isWord(t, "SYSDATE") || isWord(t, "USER"))
            && !(i + 1 < in.size() && (isOp(in[i + 1], ".") || isOp(in[i + 1], "(")))) {
            // All uses within one text share one placeholder, so two SYSDATEs in a statement read
            // the same bound value.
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
    // Words that cannot begin or continue an operand, so they end an expression. NULL is left out
    // because it is an operand. Quoted identifiers are not looked up, so a column named "ORDER"
    // remains a name.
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

// "(" is accepted here although parsePrimary refuses it: balanced groups are Expr tokens by the
// time a level is parsed, and a raw "(" is left only in unbalanced text.
bool isOperandStart(const Tok &t)
{
    switch (t.type) {
    case T::Number:
    case T::String:
    case T::Blob:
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

// Has no output but the end index; callers rebuild the text from the token range. It expects
// parentheses and CASE to be collapsed already.
size_t parsePrimary(const Toks &L, size_t i)
{
    const size_t n = L.size();
    size_t j = i;
    while (j < n && (isOp(L[j], "+") || isOp(L[j], "-")))
        ++j;
    // Signs without an operand behind them give npos, so the caller leaves those tokens as they
    // are.
    if (j >= n || !isOperandStart(L[j]) || isOp(L[j], "("))
        return npos;
    const bool name = L[j].type == T::Ident || L[j].type == T::QIdent;
    ++j;
    if (name) {
        // Takes in the dotted parts, as in a.b.c or t.*. A dot without a name or "*" behind it is
        // not consumed.
        while (j + 1 < n && isOp(L[j], ".")
               && (L[j + 1].type == T::Ident || L[j + 1].type == T::QIdent || isOp(L[j + 1], "*")))
            j += 2;
        // A call: the argument group was collapsed into one Expr token whose
        // text starts with "(".
        if (j < n && L[j].type == T::Expr && L[j].text.startsWith(u'('))
            ++j;
    }
    // An aggregate's FILTER and OVER clauses, also after a builtin already
    // rewritten into one token (SUM(x) OVER (...) is ORA_SUM(x) by now).
    if (j + 1 < n && isWord(L[j], "FILTER") && L[j + 1].type == T::Expr)
        j += 2;
    if (j + 1 < n && isWord(L[j], "OVER") && (L[j + 1].type == T::Expr || L[j + 1].type == T::Ident))
        j += 2;
    // COLLATE and the collation name after it belong to the operand, so they stay inside the
    // argument when an operator is turned into a call.
    if (j + 1 < n && isWord(L[j], "COLLATE"))
        j += 2;
    return j;
}

// A parsed stretch of tokens, with "to" one past its end. While changed is false the original
// tokens say the same as text, and rewriteLevel keeps them instead of merging them into one Expr.
struct Piece
{
    size_t from, to;        // token range
    QString text;           // rebuilt text, without the first token's lead
    bool changed = false;
};

// term ('*' | '/' | '%') term ...; "/" becomes ORA_DIV. The text is built
// in one pass (a chain of n divisions opens n calls up front).
bool parseMultiplicative(const Toks &L, size_t i, Piece &out)
{
    const size_t first = parsePrimary(L, i);
    if (first == npos)
        return false;
    std::vector<std::pair<size_t, Piece>> rest;   // operator index, operand
    size_t j = first;
    qsizetype divisions = 0;
    while (j < L.size() && (isOp(L[j], "*") || isOp(L[j], "/") || isOp(L[j], "%"))) {
        const size_t k = parsePrimary(L, j + 1);
        // An operator with no operand after it stays outside the piece: j still points at it, and
        // the caller copies it unchanged.
        if (k == npos)
            break;
        divisions += isOp(L[j], "/") ? 1 : 0;
        rest.push_back({j, Piece{j + 1, k, textOf(L, j + 1, k, false)}});
        j = k;
    }
    out.from = i;
    out.to = j;
    if (divisions == 0) {
        out.text = textOf(L, i, j, false);
        return true;
    }
    // Division and multiplication group from the left, so each "/" closes a call around everything
    // before it. "a / b * c / d" starts with two openings and grows to "ORA_DIV(ORA_DIV(a, b) * c,
    // d)".
    QString acc = QStringLiteral("ORA_DIV(").repeated(divisions) + textOf(L, i, first, false);
    for (const auto &[op, piece] : rest) {
        if (isOp(L[op], "/"))
            acc += QStringLiteral(", ") + piece.text + u')';
        else
            acc += u' ' + L[op].text + u' ' + piece.text;
    }
    out.text = acc;
    out.changed = true;
    return true;
}

// term (('+' | '-' | '||') term)*; "||" becomes ORA_CONCAT, left to right.
// Each step wraps what came before: the openings are collected and put in
// front at the end, so that long chains are built in linear time.
bool parseAdditive(const Toks &L, size_t i, Piece &out)
{
    // Oracle gives "+", "-" and "||" the same precedence, while SQLite binds "||" tighter than the
    // other two. The grouping must therefore be written out: "1 + 2 || 3" becomes "ORA_CONCAT((1 +
    // 2), 3)".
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
    // Nothing to rewrite: the piece keeps its original spacing and is reported as unchanged.
    if (!hasConcat && !changed) {
        out.text = textOf(L, i, j, false);
        return true;
    }
    out.changed = true;
    // Only divisions inside the terms changed. "+" and "-" already group from the left in SQLite,
    // so no parentheses are added.
    if (!hasConcat) {
        QString acc = first.text;
        for (const auto &[op, piece] : rest)
            acc += u' ' + L[op].text + u' ' + piece.text;
        out.text = acc;
        return true;
    }
    // Neighbouring "||" share one call, and a "+" or "-" ends the run and wraps it. "a || b || c -
    // d || e" becomes "ORA_CONCAT((ORA_CONCAT(a, b, c) - d), e)".
    QStringList openings;   // in the order they wrap
    QString tail;
    bool inConcat = false;
    for (const auto &[op, piece] : rest) {
        if (isOp(L[op], "||")) {
            if (!inConcat)
                openings << QStringLiteral("ORA_CONCAT(");
            inConcat = true;
            tail += QStringLiteral(", ") + piece.text;
            continue;
        }
        if (inConcat)
            tail += u')';
        inConcat = false;
        openings << QStringLiteral("(");
        tail += u' ' + L[op].text + u' ' + piece.text + u')';
    }
    if (inConcat)
        tail += u')';
    QString head;
    // The opening collected last belongs to the outermost wrap, so the list is written out in
    // reverse.
    for (qsizetype k = openings.size(); k-- > 0;)
        head += openings.at(k);
    out.text = head + first.text + tail;
    return true;
}

// "a LIKE p [ESCAPE e]" becomes "a GLOB q", q being p translated to a GLOB
// pattern: GLOB is case-sensitive, as Oracle's LIKE is, without changing
// the connection's LIKE for everybody else. A literal pattern is translated
// here (SQLite can then use an index); any other goes through
// ORA_LIKE_PATTERN, which SQLite evaluates once when it is constant.
Toks likeToGlob(const Toks &L)
{
    Toks out;
    out.reserve(L.size());
    for (size_t i = 0; i < L.size(); ++i) {
        Piece pattern;
        // A LIKE without a readable pattern is copied as it stands. A NOT before it has already
        // been copied, so "a NOT LIKE p" becomes "a NOT GLOB q".
        if (!isWord(L[i], "LIKE") || !parseAdditive(L, i + 1, pattern)) {
            out.push_back(L[i]);
            continue;
        }
        size_t end = pattern.to;
        std::optional<Piece> escape;
        if (end < L.size() && isWord(L[end], "ESCAPE")) {
            Piece e;
            // ESCAPE without an operand leaves the whole LIKE untouched, rather than translating
            // the pattern without its escape character.
            if (!parseAdditive(L, end + 1, e)) {
                out.push_back(L[i]);
                continue;
            }
            escape = e;
            end = e.to;
        }
        std::optional<QString> glob;
        // True for a single String token; a longer expression that merely contains a literal does
        // not count.
        const auto literal = [&](const Piece &p) { return p.to == p.from + 1 && L[p.from].type == T::String; };
        if (nativeForms() && literal(pattern) && (!escape || literal(*escape)))
            glob = literalGlobPattern(pattern.text, escape ? &escape->text : nullptr);
        // When no literal translation was made, the work is left to run time: "n LIKE ?1 ESCAPE
        // ?2" becomes "n GLOB ORA_LIKE_PATTERN(?1, ?2)".
        QString q = glob ? *glob
                         : QStringLiteral("ORA_LIKE_PATTERN(") + pattern.text
                               + (escape ? QStringLiteral(", ") + escape->text : QString()) + u')';
        out.push_back(Tok{T::Ident, QStringLiteral("GLOB"), L[i].lead});
        out.push_back(Tok{T::Expr, q, L[i + 1].lead});
        i = end - 1;
    }
    return out;
}

// Appends to the text of each sort item's last token instead of inserting tokens, so the indices
// stay valid during the walk. "ORDER BY a, b DESC" becomes "ORDER BY a NULLS LAST, b DESC NULLS
// FIRST".
void addNullsLast(Toks &L)
{
    const size_t n = L.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!(isWord(L[i], "ORDER") && isWord(L[i + 1], "BY")))
            continue;
        size_t start = i + 2;
        size_t j = start;
        for (;; ++j) {
            // Testing j >= n first keeps the other tests within the list. Commas and clause words
            // inside calls or subqueries do not show up here, since those groups are single tokens
            // at this level.
            const bool end = j >= n || L[j].type == T::Eof || isOp(L[j], ";") || isOp(L[j], ")")
                || isWord(L[j], "LIMIT") || isWord(L[j], "OFFSET") || isWord(L[j], "FETCH")
                || isWord(L[j], "FOR") || isWord(L[j], "UNION") || isWord(L[j], "INTERSECT")
                || isWord(L[j], "EXCEPT") || isWord(L[j], "MINUS") || isWord(L[j], "ROWS")
                || isWord(L[j], "RANGE") || isWord(L[j], "GROUPS") || isWord(L[j], "WINDOW");
            if (end || isOp(L[j], ",")) {
                // An empty item, as after a trailing comma, has no token of its own to append to.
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
Toks rewriteLevel(const Toks &L)
{
    Toks out;
    out.reserve(L.size());
    for (size_t i = 0; i < L.size();) {
        Piece p;
        // Requiring p.to > i guarantees that the loop advances. Stop words and operators that
        // begin no expression are copied one at a time below.
        if ((isOperandStart(L[i]) || isOp(L[i], "-") || isOp(L[i], "+")) && parseAdditive(L, i, p) && p.to > i) {
            if (p.changed) {
                Tok merged{T::Expr, p.text, L[i].lead};
                merged.neverEmpty = true;   // ORA_CONCAT and ORA_DIV give NULL, never ''
                out.push_back(std::move(merged));
            } else {
                out.insert(out.end(), L.begin() + qsizetype(i), L.begin() + qsizetype(p.to));
            }
            i = p.to;
            continue;
        }
        out.push_back(L[i]);
        ++i;
    }
    // The order matters: addNullsLast glues words onto the last token of a sort item, and in
    // "ORDER BY a LIKE 'x%'" that is the literal which likeToGlob still has to read as a pattern.
    out = likeToGlob(out);
    addNullsLast(out);
    return out;
}

// Collapses CASE ... END (innermost first) and rewrites each level.
Toks rewriteFlat(const Toks &in)
{
    // The cases stack holds the position in out of each open CASE. When an END arrives, inner
    // CASEs have already shrunk to one token, so the tokens since the last position form one flat
    // level.
    Toks out;
    std::vector<size_t> cases;
    for (const Tok &t : in) {
        if (isWord(t, "CASE")) {
            cases.push_back(out.size());
            out.push_back(t);
            continue;
        }
        // An END with no open CASE is copied as an ordinary token.
        if (isWord(t, "END") && !cases.empty()) {
            const size_t s = cases.back();
            cases.pop_back();
            const Toks inner(out.begin() + qsizetype(s) + 1, out.end());
            const Toks done = rewriteLevel(inner);
            Tok merged{T::Expr, out[s].text + textOf(done) + t.lead + t.text, out[s].lead};
            out.resize(s);
            out.push_back(merged);
            continue;
        }
        out.push_back(t);
    }
    // With the CASEs collapsed, one can be an operand itself: "CASE ... END || x" becomes one
    // ORA_CONCAT call. A CASE that was never closed is still present here as separate tokens.
    return rewriteLevel(out);
}

// Collapses each parenthesised group into one Expr token, innermost first;
// a group that is the argument list of an Oracle builtin becomes, together
// with the name, the builtin's SQLite form.
Toks rewriteExpressions(const Toks &in)
{
    // stack holds the tokens of each open level, the statement's own at the bottom, and opens the
    // "(" that began each further one. stack therefore has one entry more than opens.
    std::vector<Toks> stack(1);
    std::vector<Tok> opens;
    for (const Tok &t : in) {
        if (isOp(t, "(")) {
            opens.push_back(t);
            stack.emplace_back();
            continue;
        }
        // A ")" without a matching "(" falls through and is copied, which keeps the bottom level
        // from being popped.
        if (isOp(t, ")") && !opens.empty()) {
            const Toks inner = rewriteFlat(stack.back());
            stack.pop_back();
            const Tok open = opens.back();
            opens.pop_back();
            const QString group = u'(' + textOf(inner) + t.lead + u')';
            Toks &level = stack.back();
            // A name after a dot, as in x.NVL(...), belongs to its qualifier and is not looked up
            // as a builtin.
            const bool named = !level.empty() && level.back().type == T::Ident
                && !(level.size() > 1 && isOp(level[level.size() - 2], "."));
            if (named) {
                if (auto call = builtinCall(level.back().text, inner, group)) {
                    call->lead = level.back().lead;
                    level.back() = std::move(*call);
                    continue;
                }
            }
            // A group that is no builtin call keeps its leading "(" in the text; parsePrimary
            // recognises a call's arguments by it.
            level.push_back(Tok{T::Expr, group, open.lead});
            continue;
        }
        stack.back().push_back(t);
    }
    // Unbalanced "(": give the rest back as it was; SQLite reports the error.
    while (stack.size() > 1) {
        // Undoes one level at a time from the innermost, putting each "(" back in front of its
        // tokens so that the original order returns.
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
    // Oracle lets FROM be left out after DELETE; SQLite requires it. A DELETE with nothing behind
    // it is left alone.
    if (!st.empty() && isWord(st[0], "DELETE") && st.size() > 1 && !isWord(st[1], "FROM")
        && st[1].type != T::Eof && !isOp(st[1], ";"))
        st.insert(st.begin() + 1, Tok{T::Ident, QStringLiteral("FROM"), QStringLiteral(" ")});
    return st;
}

// fixDelete must come first: it looks for the table in the second token, before expressions are
// merged.
QString statementText(const Toks &st)
{
    return textOf(rewriteExpressions(fixDelete(st)));
}

// Within a block these statements run as written; anything else except NULL is taken for a
// procedure call.
bool isSqlStatementStart(const Tok &t)
{
    return isWord(t, "SELECT") || isWord(t, "INSERT") || isWord(t, "UPDATE")
        || isWord(t, "DELETE") || isWord(t, "WITH") || isWord(t, "REPLACE");
}

// The calls of an anonymous block, as statements run one after the other.
QString blockText(const std::vector<Toks> &statements)
{
    // The result has no BEGIN or END: "BEGIN p; q(1); END;" gives "SELECT p()" and "SELECT q(1)",
    // separated by ";" and a line break. A block holding nothing but NULL gives an empty text.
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
        // A name standing alone needs parentheses to be a call. A three-part package name got them
        // in tokenPass and so has more than one token here.
        if (st.size() == 1)
            call += QStringLiteral("()");
        out << QStringLiteral("SELECT ") + call;
    }
    return out.join(QStringLiteral(";\n"));
}

// The role, and a password written out in the text, travel as binds and do not appear in the new
// SQL. sensitive is set before the first return, so it holds with or without a password.
Rewritten setRole(const QRegularExpressionMatch &m, Specials &specials)
{
    Rewritten r;
    const QByteArray roleParam = specials.take();
    r.sensitive = true;
    QString role = m.captured(1);
    // A quoted name keeps its case and loses its quotes; an unquoted one is put in upper case, as
    // Oracle does with identifiers.
    if (role.startsWith(u'"') && role.endsWith(u'"') && role.size() >= 2)
        role = role.mid(1, role.size() - 2);
    else
        role = role.toUpper();
    r.binds.append({roleParam, role});
    const QString call = QStringLiteral("SELECT ORA_SET_ROLE(") + QString::fromLatin1(roleParam) + QStringLiteral(", ");
    QString password = m.captured(2).trimmed();
    // A null capture means that there was no IDENTIFIED BY clause, and the function is then called
    // with NULL as the password.
    if (m.captured(2).isNull()) {
        r.sql = call + QStringLiteral("NULL)");
        return r;
    }
    // A password given as a placeholder stays the statement's own. "SET ROLE r IDENTIFIED BY ?1"
    // becomes "SELECT ORA_SET_ROLE(?2, ?1)", with only ?2 among the binds added here.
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
    // Matched against the raw text, because an unquoted password need not form valid SQL tokens.
    // The lazy groups leave trailing blanks and a final ";" out of the captures, and the dot also
    // matches line breaks.
    static const QRegularExpression setRoleRe(
        QStringLiteral("^\\s*SET\\s+ROLE\\s+(\"[^\"]*\"|\\S+?)(?:\\s+IDENTIFIED\\s+BY\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Specials specials;
    const auto roleMatch = setRoleRe.match(sql);
    if (roleMatch.hasMatch()) {
        // The only placeholder such a text can hold is the password.
        const QString password = roleMatch.captured(2).trimmed();
        specials.next = password.startsWith(u'?') ? placeholderNumber(password) + 1 : 1;
        return setRole(roleMatch, specials);
    }

    // The free number is read from the raw tokens before tokenPass takes any: in a text using ?1
    // and ?2, the first SYSDATE or USER becomes ?3.
    const Toks raw = tokenize(sql);
    specials.next = firstFreePlaceholder(raw);
    refuseOldOuterJoin(raw);
    const Toks toks = tokenPass(raw, specials);

    // The statements and the separators after them (';', the last one Eof).
    std::vector<Toks> statements;
    std::vector<Tok> separators;
    // The end of a range is the index of its separator, so toks[to] is valid and the two lists
    // stay parallel.
    for (const auto &[from, to] : statementRanges(toks)) {
        statements.emplace_back(toks.begin() + from, toks.begin() + to);
        separators.push_back(toks[to]);
    }

    Rewritten r;
    // These names tell the executor which values to bind; an empty one means that the text does
    // not use that value.
    r.sysdateParam = specials.sysdate;
    r.userParam = specials.user;
    const bool isBlock = isBlockStart(statements.front());
    if (isBlock) {
        std::vector<Toks> body;
        bool ended = false;
        for (size_t k = 0; k < statements.size(); ++k) {
            Toks st = statements[k];
            if (k == 0)
                st.erase(st.begin());
            // Accepts END alone or followed by one more token, such as a block's name. Anything
            // but empty statements after it is an error.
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
        // Putting each separator back with its lead keeps the text between statements, and the
        // lead of the Eof token keeps what follows the last one.
        out += statementText(statements[k]);
        if (k < separators.size())
            out += separators[k].lead + separators[k].text;
    }
    r.sql = out;
    return r;
}

// Ranges are half open and exclude the separator: the tokens "a ; b Eof" give {0, 1} and {2, 3}.
// Two separators in a row give an empty range, which callers have to expect.
std::vector<std::pair<size_t, size_t>> statementRanges(const Toks &toks)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t from = 0;
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (isOp(toks[i], "("))
            ++depth;
        else if (isOp(toks[i], ")"))
            --depth;
        // A ";" inside parentheses does not split. Eof closes the last range at any depth, so an
        // unbalanced "(" cannot lose the rest of the text, and a stray ")" does not stop later
        // splits.
        if ((depth <= 0 && isOp(toks[i], ";")) || toks[i].type == T::Eof) {
            ranges.push_back({from, i});
            from = i + 1;
        }
    }
    return ranges;
}

// Tells a PL/SQL block from SQLite's own transaction start: BEGIN alone or followed by one of the
// four transaction words is not a block.
bool isBlockStart(const Toks &statement)
{
    return statement.size() > 1 && isWord(statement[0], "BEGIN") && !isWord(statement[1], "TRANSACTION")
        && !isWord(statement[1], "DEFERRED") && !isWord(statement[1], "IMMEDIATE")
        && !isWord(statement[1], "EXCLUSIVE");
}

// Exposes the plain tokens without any rewriting; the internal types are mapped onto the smaller
// public set of kinds.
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
        case T::Blob:   // x'..' travels as written
        case T::Op:
        case T::Expr: k = Token::Op; break;
        }
        out.push_back(Token{k, t.text, t.lead});
    }
    return out;
}

} // namespace detail

// Splits without rewriting: the pieces are the original text, trimmed, without their separators,
// and empty ones are dropped.
QStringList statements(const QString &sql)
{
    const detail::Toks toks = detail::tokenize(sql);
    const auto ranges = detail::statementRanges(toks);
    const auto &[firstFrom, firstTo] = ranges.front();
    // A block comes back whole, because the semicolons inside it do not end the statement; cut
    // apart, its END would be lost from rewrite().
    if (detail::isBlockStart(detail::Toks(toks.begin() + firstFrom, toks.begin() + firstTo)))
        return {sql.trimmed()};
    QStringList out;
    for (const auto &[from, to] : ranges) {
        const QString piece = detail::textOf(toks, from, to).trimmed();
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

Rewritten rewrite(const QString &sql)
{
    // Guards both caches and the generation number. The rewriting itself runs outside the lock, so
    // two threads may work on the same new text at once; the later insert replaces the earlier
    // entry.
    static QMutex mutex;
    // One cache per choice of forms: the tests switch between them.
    static QHash<QString, Rewritten> caches[2];
    static int generation = 0;
    QHash<QString, Rewritten> &cache = caches[detail::nativeForms() ? 1 : 0];
    {
        QMutexLocker lock(&mutex);
        // The set of known schemas decides which dotted names tokenPass joins, so a change to it
        // makes the results in both caches out of date.
        if (generation != detail::schemasGeneration()) {
            generation = detail::schemasGeneration();
            caches[0].clear();
            caches[1].clear();
        }
        // The result is copied out while the lock is held, since another thread may clear the
        // cache right afterwards.
        const auto it = cache.constFind(sql);
        if (it != cache.constEnd())
            return it.value();
    }
    Rewritten r = detail::rewriteUncached(sql);
    // A sensitive result is returned but not stored; its SQL text, which would serve as the key,
    // can contain the password too.
    if (!r.sensitive) {
        QMutexLocker lock(&mutex);
        // Bounds the memory by dropping the whole cache once it holds more than 2000 texts;
        // entries in use are simply rewritten on their next call.
        if (cache.size() > 2000)
            cache.clear();
        cache.insert(sql, r);
    }
    return r;
}

} // namespace oracle
