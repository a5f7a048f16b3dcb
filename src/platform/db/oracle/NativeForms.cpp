#include "platform/db/oracle/NativeForms.h"

#include "platform/db/oracle/NumberText.h"

#include <QStringList>

#include <atomic>
#include <cmath>

namespace oracle::detail {

namespace {

std::atomic<bool> g_native{true};

struct Name
{
    const char *name;
    int minArgs;
    int maxArgs;    // -1: any number
};

// The builtins and the argument counts our functions are registered for; a
// call with another count keeps its name (SQLite's function, or an error).
const Name kNames[] = {
    {"DECODE", 0, -1}, {"NVL", 2, 2},   {"NVL2", 3, 3},  {"TO_NUMBER", 1, 1}, {"TO_CHAR", 1, 2},
    {"TO_DATE", 1, 2}, {"TRUNC", 1, 2}, {"SUBSTR", 2, 3}, {"LPAD", 2, 3},     {"RPAD", 2, 3},
    {"TRIM", 1, 1},    {"LTRIM", 1, 1}, {"RTRIM", 1, 1},  {"UPPER", 1, 1},    {"LOWER", 1, 1},
    {"LENGTH", 1, 1},    {"SUM", 1, 1},
};

const Name *findName(const QString &name, int argCount)
{
    for (const Name &n : kNames) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) != 0)
            continue;
        if (argCount < n.minArgs || (n.maxArgs >= 0 && argCount > n.maxArgs))
            return nullptr;
        return &n;
    }
    return nullptr;
}

// One argument as written. Only Null, Number, String and Atom arguments may
// be written more than once in a native form (evaluating them again gives
// the same value); a constant one (a literal or a parameter) costs nothing
// to test per row, as SQLite evaluates it once.
struct Arg
{
    enum Kind { Null, Number, String, Atom, Other };
    Kind kind = Other;
    QString text;
    bool neverEmpty = false;
    bool constant = false;

    bool repeatable() const { return kind != Other; }
};

Arg classify(const Toks &t, size_t b, size_t e)
{
    Arg a;
    a.text = textOf(t, b, e, false);
    const size_t n = e - b;
    if (n == 1) {
        const Tok &k = t[b];
        switch (k.type) {
        case T::Number:
            a.kind = Arg::Number;
            break;
        case T::String:
            a.kind = Arg::String;      // never '': that one became NULL
            break;
        case T::Ident:
            a.kind = isWord(k, "NULL") ? Arg::Null : Arg::Atom;
            break;
        case T::Param:
        case T::Blob:
            a.constant = true;
            a.kind = Arg::Atom;
            break;
        case T::QIdent:
            a.kind = Arg::Atom;
            break;
        default:
            break;
        }
    } else if (n == 2 && (isOp(t[b], "-") || isOp(t[b], "+")) && t[b + 1].type == T::Number) {
        a.kind = Arg::Number;
    } else if (n >= 3 && n % 2 == 1) {
        // alias.column, schema.table.column
        bool dotted = true;
        for (size_t k = b; k < e && dotted; ++k) {
            dotted = (k - b) % 2 == 0 ? (t[k].type == T::Ident || t[k].type == T::QIdent) : isOp(t[k], ".");
        }
        if (dotted)
            a.kind = Arg::Atom;
    }
    a.neverEmpty = a.kind == Arg::Null || a.kind == Arg::Number || a.kind == Arg::String
        || (n == 1 && t[b].neverEmpty);
    a.constant = a.constant || a.kind == Arg::Null || a.kind == Arg::Number || a.kind == Arg::String;
    return a;
}

std::vector<Arg> splitArgs(const Toks &t)
{
    std::vector<Arg> out;
    if (t.empty())
        return out;
    size_t start = 0;
    for (size_t k = 0; k <= t.size(); ++k) {
        if (k == t.size() || isOp(t[k], ",")) {
            out.push_back(classify(t, start, k));
            start = k + 1;
        }
    }
    return out;
}

// ---------------------------------------------------------------- values

// The value SQLite gives a numeric literal: an integer when it is one and
// fits, else a real.
struct Literal
{
    bool isInteger = false;
    qint64 integer = 0;
    double real = 0;
    double value() const { return isInteger ? double(integer) : real; }
};

std::optional<Literal> numberLiteral(const QString &text)
{
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1).trimmed();
    bool allDigits = !digits.isEmpty();
    for (QChar c : std::as_const(digits))
        allDigits = allDigits && c.isDigit();
    Literal l;
    if (allDigits) {
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok);
        if (ok) {
            l.isInteger = true;
            l.integer = negative ? -v : v;
            return l;
        }
    }
    const auto d = text::parseNumber(digits);
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    l.real = negative ? -*d : *d;
    return l;
}

constexpr double kExact = 9007199254740992.0;   // 2^53: doubles hold every integer below

// A number as SQLite literal text, typed the way our functions return it:
// an integer when whole and exact, else a real.
std::optional<QString> sqlNumber(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    if (v == std::trunc(v) && std::fabs(v) < kExact)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 17);
}

QString quoted(const QString &s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString unquoted(const QString &literal)
{
    return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The number Oracle reads from a text literal (the strict TO_NUMBER parser).
std::optional<double> textNumber(const Arg &a)
{
    const auto v = text::parseNumber(unquoted(a.text));
    return v && std::isfinite(*v) ? v : std::nullopt;
}

// Oracle's text of a numeric literal, quoted.
QString numberAsText(const Literal &l)
{
    return quoted(l.isInteger ? QString::number(l.integer) : text::oracleNumber(l.real));
}

// ---------------------------------------------------------------- tests on a value
// SQLite runs a function call about as fast as a handful of opcodes, and
// reading a column again costs as much as one: a native form is written only
// where it reads each column once, or tests only constants (which SQLite
// evaluates once per run). Elsewhere our function is called.
//
// "+x" has no affinity: the comparisons below see the value as it is,
// whatever the column's declared type. SQLite orders NULL < numbers < text
// < blobs.

QString isNumber(const QString &x) { return QStringLiteral("+%1 < ''").arg(x); }
QString isNonEmptyText(const QString &x) { return QStringLiteral("(+%1 > '' AND +%1 < x'')").arg(x); }
QString isText(const QString &x) { return QStringLiteral("(+%1 >= '' AND +%1 < x'')").arg(x); }
// A number that a double holds exactly (text is above every number).
QString isExactNumber(const QString &x)
{
    return QStringLiteral("(+%1 > -9007199254740992 AND +%1 < 9007199254740992)").arg(x);
}
// Oracle's NULL (NULL or the empty text), reading x once: COALESCE gives a
// value without affinity, so a number never equals ''.
QString isOracleNull(const QString &x) { return QStringLiteral("COALESCE(%1, '') = ''").arg(x); }

QString call(const QString &name, const QStringList &args)
{
    return functionName(name) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

// The value with '' as NULL.
QString emptied(const Arg &a)
{
    if (a.neverEmpty)
        return a.text;
    if (a.repeatable())
        return QStringLiteral("(CASE WHEN %1 = '' THEN NULL ELSE %1 END)").arg(a.text);
    return QStringLiteral("NULLIF(%1, '')").arg(a.text);
}

// ---------------------------------------------------------------- the forms

// NVL(x, b): the first value when it is not NULL or ''. Native when x is
// known not to be '' (a literal, or a value of our functions).
std::optional<QString> nvl(const std::vector<Arg> &a)
{
    const Arg &x = a[0];
    switch (x.kind) {
    case Arg::Null:
        return emptied(a[1]);
    case Arg::Number:
    case Arg::String:
        return x.text;
    default:
        break;
    }
    if (!x.neverEmpty)
        return std::nullopt;
    return QStringLiteral("COALESCE(%1, %2)").arg(x.text, emptied(a[1]));
}

// DECODE's result takes the type of its first result: a number turns into
// text after a text first result, text into a number after a numeric one.
// Only values whose type is known, or constant, are converted natively.
std::optional<QString> asNumber(const Arg &r)
{
    switch (r.kind) {
    case Arg::Number:
        return r.text;
    case Arg::String:
        if (const auto v = textNumber(r))
            return sqlNumber(*v);
        return call(QStringLiteral("TO_NUMBER"), {r.text});     // raises ORA-01722, as DECODE does
    case Arg::Atom:
        if (!r.constant)
            return std::nullopt;
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
            .arg(isNumber(r.text), r.text, call(QStringLiteral("TO_NUMBER"), {r.text}));
    default:
        return std::nullopt;
    }
}

std::optional<QString> asText(const Arg &r)
{
    switch (r.kind) {
    case Arg::String:
        return r.text;
    case Arg::Number:
        if (const auto l = numberLiteral(r.text))
            return numberAsText(*l);
        return std::nullopt;
    case Arg::Atom:
        if (!r.constant)
            return std::nullopt;
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
            .arg(isNumber(r.text), call(QStringLiteral("TO_CHAR"), {r.text}), emptied(r));
    default:
        return std::nullopt;
    }
}

std::optional<QString> typedLike(const Arg &r, const Arg &first)
{
    if (r.kind == Arg::Null)
        return QStringLiteral("NULL");
    switch (first.kind) {
    case Arg::Null:
        return emptied(r);
    case Arg::Number:
        return asNumber(r);
    case Arg::String:
        return asText(r);
    case Arg::Atom: {
        // The first result's type is known only per run: constants only.
        if (!first.constant)
            return std::nullopt;
        const auto n = asNumber(r);
        const auto t = asText(r);
        if (!n || !t)
            return std::nullopt;
        return QStringLiteral("(CASE WHEN %1 THEN %2 WHEN %3 THEN %4 ELSE %5 END)")
            .arg(isNumber(first.text), *n, isNonEmptyText(first.text), *t, emptied(r));
    }
    case Arg::Other:
        break;
    }
    return std::nullopt;
}

// DECODE(e, s1, r1, ..., [d]). The searches must be literals: they decide
// how e is compared (as numbers when s1 is a number, else as text). A NULL
// search is a test of e alone; comparing e with a value needs e of the
// matching type (a number that a double holds, or text), which is tested
// natively only when e is constant (a parameter): other values of e go to
// the function.
std::optional<QString> decode(const std::vector<Arg> &a, const QString &functionCall)
{
    const size_t n = a.size();
    if (n < 3)
        return std::nullopt;
    // A column as the first result stays in the call: the call is seen
    // through to the column's declared type (a DATE column gives dates).
    if (a[2].kind == Arg::Atom && !a[2].constant)
        return std::nullopt;
    const Arg &e = a[0];
    bool numeric = false;
    if (a[1].kind == Arg::Number)
        numeric = true;
    else if (a[1].kind != Arg::Null && a[1].kind != Arg::String)
        return std::nullopt;

    QStringList whens;
    bool typed = false;     // some search needs e of the comparison's type
    bool nullSeen = false;
    for (size_t k = 1; k + 1 < n; k += 2) {
        const Arg &s = a[k];
        QString condition;
        if (s.kind == Arg::Null) {
            if (nullSeen)
                continue;       // a second NULL search is never reached
            nullSeen = true;
            condition = numeric ? QStringLiteral("%1 IS NULL").arg(e.text) : isOracleNull(e.text);
        } else if (numeric) {
            std::optional<double> v;
            if (s.kind == Arg::Number) {
                if (const auto l = numberLiteral(s.text))
                    v = l->value();
            } else if (s.kind == Arg::String) {
                v = textNumber(s);
            }
            if (!v || std::fabs(*v) >= kExact)
                return std::nullopt;
            const auto lit = sqlNumber(*v);
            if (!lit)
                return std::nullopt;
            condition = QStringLiteral("+%1 = %2").arg(e.text, *lit);
            typed = true;
        } else {
            QString lit;
            if (s.kind == Arg::String) {
                lit = s.text;
            } else if (s.kind == Arg::Number) {
                const auto l = numberLiteral(s.text);
                if (!l)
                    return std::nullopt;
                lit = numberAsText(*l);
            } else {
                return std::nullopt;
            }
            condition = QStringLiteral("+%1 = %2").arg(e.text, lit);
            typed = true;
        }
        const auto result = k == 1 ? std::optional<QString>(emptied(a[2])) : typedLike(a[k + 1], a[2]);
        if (!result)
            return std::nullopt;
        whens << QStringLiteral("WHEN %1 THEN %2").arg(condition, *result);
    }
    // e appears once per search: only a repeatable e may be written again.
    if (whens.size() > 1 && !e.repeatable())
        return std::nullopt;
    QString body = QStringLiteral("CASE ") + whens.join(u' ');
    if ((n - 1) % 2 == 1) {
        const auto d = typedLike(a[n - 1], a[2]);
        if (!d)
            return std::nullopt;
        body += QStringLiteral(" ELSE ") + *d;
    }
    body += QStringLiteral(" END");
    if (!typed)
        return u'(' + body + u')';
    // e of the comparison's type (or NULL) is compared natively.
    switch (e.kind) {
    case Arg::Null:
        return u'(' + body + u')';
    case Arg::Number:
        if (numeric) {
            const auto l = numberLiteral(e.text);
            if (l && std::fabs(l->value()) < kExact)
                return u'(' + body + u')';
        }
        return std::nullopt;
    case Arg::String:
        return numeric ? std::nullopt : std::optional<QString>(u'(' + body + u')');
    case Arg::Atom:
        if (e.constant)
            break;
        return std::nullopt;
    case Arg::Other:
        return std::nullopt;
    }
    const QString guard = numeric ? isExactNumber(e.text) : isText(e.text);
    return QStringLiteral("(CASE WHEN %1 OR %2 IS NULL THEN %3 ELSE %4 END)")
        .arg(guard, e.text, body, functionCall);
}

} // namespace

void setNativeForms(bool on)
{
    g_native = on;
}

bool nativeForms()
{
    return g_native;
}

QString functionName(const QString &name)
{
    return QStringLiteral("ORA_") + name.toUpper();
}

std::optional<QString> globPattern(const QString &like, const QString *escape, QString *error)
{
    char32_t esc = 0;
    if (escape) {
        const QList<uint> e = escape->toUcs4();
        if (e.size() != 1) {
            *error = QStringLiteral("ORA-01425: escape character must be character string of length 1");
            return std::nullopt;
        }
        esc = e.first();
    }
    const QList<uint> p = like.toUcs4();
    QString out;
    out.reserve(like.size() + 8);
    const auto literal = [&out](char32_t c) {
        if (c == U'*' || c == U'?' || c == U'[')
            out += u'[' + QString::fromUcs4(&c, 1) + u']';
        else
            out += QString::fromUcs4(&c, 1);
    };
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p.at(i);
        if (escape && c == esc) {
            if (i + 1 >= p.size()) {
                *error = QStringLiteral("ORA-01424: missing or illegal character following the escape character");
                return std::nullopt;
            }
            literal(p.at(++i));
        } else if (c == U'%') {
            out += u'*';
        } else if (c == U'_') {
            out += u'?';
        } else {
            literal(c);
        }
    }
    return out;
}

std::optional<QString> literalGlobPattern(const QString &likeLiteral, const QString *escapeLiteral)
{
    QString error;
    const QString escape = escapeLiteral ? unquoted(*escapeLiteral) : QString();
    const auto glob = globPattern(unquoted(likeLiteral), escapeLiteral ? &escape : nullptr, &error);
    return glob ? std::optional<QString>(quoted(*glob)) : std::nullopt;
}

std::optional<Tok> builtinCall(const QString &name, const Toks &args, const QString &group)
{
    const std::vector<Arg> a = splitArgs(args);
    const Name *builtin = findName(name, int(a.size()));
    if (!builtin)
        return std::nullopt;
    const QString upper = name.toUpper();
    const QString functionCall = functionName(upper) + group;
    std::optional<QString> native;
    if (g_native) {
        if (upper == u"DECODE")
            native = decode(a, functionCall);
        else if (upper == u"NVL")
            native = nvl(a);
        else if ((upper == u"TRUNC" || upper == u"TO_NUMBER") && a.size() == 1 && a[0].kind == Arg::Null)
            native = QStringLiteral("NULL");
    }
    // Neither form gives '': our functions return NULL in its place.
    Tok t{T::Expr, native ? *native : functionCall, QString()};
    t.neverEmpty = true;
    return t;
}

} // namespace oracle::detail
