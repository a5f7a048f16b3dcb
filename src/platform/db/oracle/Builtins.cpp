/*
 * Implements Oracle's scalar functions and its || and / operators as SQLite callbacks, and
 * registers them on a connection. A callback typically settles NULL arguments, converts the others
 * with textOf, numberOf or intArg, and answers through a result helper that keeps Oracle's rules:
 * empty text becomes NULL, whole numbers become integers. Dates travel as day counts, so the date
 * functions take and return plain numbers. A failed conversion sets the error on the SQLite
 * context at once; the caller sees the failed flag and must return without setting a result over
 * it.
 */
#include "platform/db/oracle/Builtins.h"
#include "platform/db/oracle/Sum.h"

#include "platform/db/oracle/NativeForms.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/Oracle.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>
#include <string>
#include <optional>

namespace oracle::detail {

namespace {

const char kInvalidNumber[] = "ORA-01722: invalid number";
const char kDivisorZero[] = "ORA-01476: divisor is equal to zero";
const char kBadNumberFormat[] = "ORA-01481: invalid number format model";
const char kDateMismatch[] = "ORA-01861: literal does not match format string";

// Oracle has no empty string: '' is NULL wherever it appears.
bool isNull(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return true;
    if (t == SQLITE_TEXT)
        return sqlite3_value_bytes(v) == 0;
    return false;
}

// Goes by the storage class alone: the text '12' is not numeric here, which is what lets DECODE
// tell a text search from a number search.
bool isNumeric(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Oracle's implicit conversion of any value to text.
QString textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return text::oracleNumber(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default: {
        // Blobs come here too, their bytes read as UTF-8. The text is fetched before the byte
        // count because sqlite3_value_text may convert the value, and the count must describe the
        // converted form.
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    }
    }
}

// Text of up to 15 plain digits (product codes), read without building a
// QString: the value the full parser gives, exactly (doubles hold it).
std::optional<double> digitsNumber(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const auto *p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    // An empty optional does not mean bad text here, only that numberOf has to go on to the full
    // parser: signs, blanks, decimal points and longer texts all take that way.
    if (n < 1 || n > 15)
        return std::nullopt;
    qint64 value = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return std::nullopt;
        value = value * 10 + (p[i] - '0');
    }
    return double(value);
}

// Oracle's implicit conversion to a number; raises ORA-01722 on bad text.
// An empty optional with no error raised means NULL.
std::optional<double> numberOf(sqlite3_context *ctx, sqlite3_value *v, bool &failed)
{
    // Reset on each call, so one flag can serve several conversions in a row. An empty result
    // stands for both NULL and an error, so callers test failed first; those that ruled out isNull
    // beforehand may then dereference the result.
    failed = false;
    if (isNull(v))
        return std::nullopt;
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return double(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    if (const auto n = digitsNumber(v))
        return n;
    const auto n = text::parseNumber(textOf(v));
    if (!n) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        failed = true;
    }
    return n;
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Whole numbers go back as integers, so that they compare with text codes and
// print as Oracle prints them.
void resultNumber(sqlite3_context *ctx, double v)
{
    // From 2^53 on, a double no longer holds every integer, so such values stay real. The range
    // test also keeps the cast to a 64-bit integer defined. 3.0 goes back as the integer 3, and
    // 3.5 as a real.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
        sqlite3_result_int64(ctx, sqlite3_int64(v));
    else
        sqlite3_result_double(ctx, v);
}

// Keeps the value's storage class: NVL(5, 'x') gives the integer 5, with no conversion to the type
// of the other argument.
void resultValue(sqlite3_context *ctx, sqlite3_value *v)
{
    if (isNull(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, v);
}

// Integer argument the way Oracle takes it: truncated toward zero.
std::optional<qint64> intArg(sqlite3_context *ctx, sqlite3_value *v, bool &failed)
{
    // -2.7 becomes -2. The clamp further down keeps the cast in range and leaves room for sums
    // such as len + pos + 1 in fnSubstr, which therefore cannot overflow.
    const auto n = numberOf(ctx, v, failed);
    if (!n)
        return std::nullopt;
    // Clamped: a position or length beyond any text behaves as a huge one.
    return qint64(std::clamp(std::trunc(*n), -1e15, 1e15));
}

// ---------------------------------------------------------------- DECODE / NVL

bool decodeMatches(sqlite3_context *ctx, bool numeric, sqlite3_value *e, sqlite3_value *s,
                   bool &failed)
{
    failed = false;
    // NULL matches NULL, unlike with SQL's = operator, and a single NULL side is a mismatch.
    // Settling this first guarantees that both optionals below hold a value once failed is false.
    const bool en = isNull(e), sn = isNull(s);
    if (en || sn)
        return en && sn;
    if (numeric) {
        const auto a = numberOf(ctx, e, failed);
        if (failed)
            return false;
        const auto b = numberOf(ctx, s, failed);
        if (failed)
            return false;
        return *a == *b;
    }
    return textOf(e) == textOf(s);
}

void fnDecode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    // The first search value alone picks the comparison for all pairs. With 1 first, the text '01'
    // matches it as a number; with '1' first, '01' is a different text and does not match.
    const bool numeric = isNumeric(argv[1]);
    sqlite3_value *result = nullptr;
    int i = 1;
    // The first match wins and ends the loop, so a later search with bad text is never converted
    // and raises nothing.
    for (; i + 1 < argc; i += 2) {
        bool failed = false;
        const bool match = decodeMatches(ctx, numeric, argv[0], argv[i], failed);
        if (failed)
            return;
        if (match) {
            result = argv[i + 1];
            break;
        }
    }
    // With four arguments (e, s, r, d) the loop ends at i = 3, and argc - 1 = 3 is odd, so argv[3]
    // is the default. With five there are two full pairs, argc - 1 is even, and no match gives
    // NULL.
    if (!result && i < argc && (argc - 1) % 2 == 1)
        result = argv[argc - 1];
    if (!result || isNull(result)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The result takes the type of the first result. Oracle types a NULL first
    // result as text; here the value is returned as it is, so that
    // SUM(DECODE(x, NULL, NULL, n)) sums numbers without a round trip
    // through text (same value, same sums).
    sqlite3_value *first = argv[2];
    // DECODE(x, 1, 10, 2, '7') gives the integer 7 when x is 2. The result is known not to be NULL
    // here, so only bad text can leave n empty, and then the error is already set.
    if (isNumeric(first) && !isNumeric(result)) {
        bool failed = false;
        const auto n = numberOf(ctx, result, failed);
        if (!failed)
            resultNumber(ctx, *n);
        return;
    }
    // The opposite case: DECODE(x, 1, 'a', 2, 5) gives the text '5' when x is 2.
    if (sqlite3_value_type(first) == SQLITE_TEXT && !isNull(first) && isNumeric(result)) {
        resultText(ctx, textOf(result));
        return;
    }
    sqlite3_result_value(ctx, result);
}

void fnNvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultValue(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultValue(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

// ---------------------------------------------------------------- conversions

void fnToNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool failed = false;
    const auto n = numberOf(ctx, argv[0], failed);
    if (failed)
        return;
    // An integer is returned from the argument itself and not from n, because the double would
    // turn 9007199254740993 into 9007199254740992.
    if (!n)
        sqlite3_result_null(ctx);
    else if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    else
        resultNumber(ctx, *n);
}

void fnToChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        resultText(ctx, textOf(argv[0]));
        return;
    }
    const QString mask = textOf(argv[1]);
    // The mask and not the value decides how the argument is read: under a date mask it is a day
    // count, under any other mask a plain number. Either way it must convert to a number first.
    if (text::isDateMask(mask)) {
        bool failed = false;
        const auto n = numberOf(ctx, argv[0], failed);
        if (failed)
            return;
        const QDateTime dt = fromDayCount(*n);
        const auto s = text::formatDate(dt, mask);
        if (!s || !dt.isValid()) {
            sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
            return;
        }
        resultText(ctx, *s);
        return;
    }
    bool failed = false;
    const auto n = numberOf(ctx, argv[0], failed);
    if (failed)
        return;
    const auto s = text::formatNumber(*n, mask);
    if (!s) {
        sqlite3_result_error(ctx, kBadNumberFormat, -1);
        return;
    }
    resultText(ctx, *s);
}

void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number is taken as a day count already, so a date can pass through TO_DATE again
    // unchanged; a mask given with it is ignored.
    if (isNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString textValue = textOf(argv[0]);
    std::optional<QDateTime> dt;
    if (argc > 1) {
        dt = text::parseDate(textValue, textOf(argv[1]));
    } else {
        // Without a mask these are tried in turn and the first that parses wins. Day-first forms
        // come before year-first ones, so a new mask placed earlier could change how existing
        // texts are read.
        for (const char *m : {"DD/MM/YYYY HH24:MI:SS", "DD/MM/YYYY", "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD"}) {
            dt = text::parseDate(textValue, QLatin1String(m));
            if (dt)
                break;
        }
    }
    if (!dt || !dt->isValid()) {
        sqlite3_result_error(ctx, kDateMismatch, -1);
        return;
    }
    resultNumber(ctx, toDayCount(*dt));
}

// ---------------------------------------------------------------- TRUNC

double truncDigits(double v, qint64 digits)
{
    if (digits == 0)
        return std::trunc(v);
    // Negative digits work left of the point: 1234.5 with -2 is scaled to 12.345, cut to 12 and
    // scaled back to 1200.
    const double p = std::pow(10.0, double(digits));
    double t = v * p;
    const double r = std::round(t);
    // A product within a relative 1e-9 of a whole number is taken as that number, so 1.15 with two
    // digits stays 1.15 instead of dropping to 1.14. Below 1 the tolerance is absolute.
    if (std::fabs(t - r) < 1e-9 * std::max(1.0, std::fabs(t)))
        t = r;    // 1.15 * 100 is 114.99999999999999
    return std::trunc(t) / p;
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    bool failed = false;
    const auto v = numberOf(ctx, argv[0], failed);
    if (failed)
        return;
    // Text that reads as a number, as in TRUNC(x, '2'), is a digit count and goes on to the
    // numeric part below; other text must name a date element.
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT
        && !text::parseNumber(textOf(argv[1]))) {
        // A date with a format element.
        const QString fmt = textOf(argv[1]).trimmed().toUpper();
        const QDateTime dt = fromDayCount(*v);
        if (!dt.isValid()) {
            sqlite3_result_null(ctx);
            return;
        }
        // Each element gives the start of its period: 17/05/2024 13:45 becomes 01/05/2024 for MM,
        // 01/01/2024 for YYYY and 17/05/2024 13:00 for HH24.
        QDateTime out;
        const QDate d = dt.date();
        if (fmt == u"DD" || fmt == u"DDD" || fmt == u"J")
            out = QDateTime(d, QTime(0, 0));
        else if (fmt == u"MM" || fmt == u"MON" || fmt == u"MONTH" || fmt == u"RM")
            out = QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
        else if (fmt == u"YYYY" || fmt == u"YYY" || fmt == u"YY" || fmt == u"Y" || fmt == u"YEAR"
                 || fmt == u"SYYYY" || fmt == u"RRRR" || fmt == u"RR")
            out = QDateTime(QDate(d.year(), 1, 1), QTime(0, 0));
        else if (fmt == u"HH" || fmt == u"HH24" || fmt == u"HH12")
            out = QDateTime(d, QTime(dt.time().hour(), 0));
        else if (fmt == u"MI")
            out = QDateTime(d, QTime(dt.time().hour(), dt.time().minute()));
        else {
            sqlite3_result_error(ctx, "ORA-01898: too many precision specifiers", -1);
            return;
        }
        resultNumber(ctx, toDayCount(out));
        return;
    }
    // Zero digits also serve a date without a format: the day count 45000.75 becomes 45000, which
    // drops the time of day.
    qint64 digits = 0;
    if (argc > 1) {
        const auto d = intArg(ctx, argv[1], failed);
        if (failed)
            return;
        digits = *d;
    }
    resultNumber(ctx, truncDigits(*v, digits));
}

// ---------------------------------------------------------------- text

void fnSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString s = textOf(argv[0]);
    bool failed = false;
    const auto posArg = intArg(ctx, argv[1], failed);
    if (failed || !posArg)
        return;
    qint64 pos = *posArg;
    const qint64 len = s.size();
    // Positions count from 1, and 0 is read as 1. A negative one counts from the end: in 'ABCDE',
    // -2 becomes 5 - 2 + 1 = 4 and gives 'DE', while -6 becomes 0, before the start, and gives
    // NULL.
    if (pos == 0)
        pos = 1;
    else if (pos < 0)
        pos = len + pos + 1;
    if (pos < 1 || pos > len) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 count = len - pos + 1;
    if (argc > 2) {
        const auto countArg = intArg(ctx, argv[2], failed);
        if (failed || !countArg)
            return;
        const qint64 n = *countArg;
        if (n < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        count = std::min(count, n);
    }
    resultText(ctx, s.mid(pos - 1, count));
}

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString s = textOf(argv[0]);
    bool failed = false;
    const auto lengthArg = intArg(ctx, argv[1], failed);
    if (failed || !lengthArg)
        return;
    const qint64 n = *lengthArg;
    if (n < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    // Tested before any padding is built, since intArg lets lengths up to 1e15 through and the
    // loop below would try to fill them.
    if (n > 32767) {
        sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
        return;
    }
    // Text that is too long loses its right end on both sides of padding: LPAD('ABCDE', 3) gives
    // 'ABC', just as RPAD does.
    if (s.size() >= n) {
        resultText(ctx, s.left(n));
        return;
    }
    // An empty fill must not reach the loop below, which would never end because padding would not
    // grow.
    const QString fill = argc > 2 ? textOf(argv[2]) : QStringLiteral(" ");
    if (fill.isEmpty()) {
        // Nothing to pad with (an empty blob: '' itself is NULL, caught above).
        sqlite3_result_null(ctx);
        return;
    }
    QString padding;
    // Whole copies of the fill are added, then the surplus is cut: 'abc' padded to 6 with '12'
    // needs three characters, so '1212' is cut to '121' and LPAD gives '121abc'.
    while (padding.size() < n - s.size())
        padding += fill;
    padding.truncate(n - s.size());
    resultText(ctx, left ? padding + s : s + padding);
}

void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, false); }

enum class TrimSide { Both, Left, Right };

// The side is a template argument because SQLite calls a plain function pointer; each instance
// then fits the table below without user data.
template <TrimSide side>
void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    // b and e enclose what is kept, and neither loop moves past the other end. Text of blanks
    // alone leaves nothing, which resultText turns into NULL. Only the space character is trimmed;
    // tabs stay.
    qsizetype b = 0, e = s.size();
    if (side != TrimSide::Right)
        while (b < e && s.at(b) == u' ')
            ++b;
    if (side != TrimSide::Left)
        while (e > b && s.at(e - 1) == u' ')
            --e;
    resultText(ctx, s.mid(b, e - b));
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toLower());
}

// A blob is measured in bytes, everything else by its text form, so LENGTH(-12) is 3.
void fnLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    else
        sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

// ---------------------------------------------------------------- operators

// a || b: NULL operands are skipped; NULL only when both are NULL. Works on
// the UTF-8 bytes: it runs once per row in the label lists.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    std::string out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value *v = argv[i];
        if (isNull(v))
            continue;
        any = true;
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out += std::to_string(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            out += text::oracleNumber(sqlite3_value_double(v)).toStdString();
            break;
        default:
            out.append(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                       size_t(sqlite3_value_bytes(v)));
            break;
        }
    }
    // out can be empty although an operand was present, since a zero-length blob is not NULL to
    // isNull.
    if (!any || out.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// a / b: always real division; division by zero is an error.
void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool failed = false;
    const auto a = numberOf(ctx, argv[0], failed);
    if (failed)
        return;
    const auto b = numberOf(ctx, argv[1], failed);
    if (failed)
        return;
    // NULL is tested before zero, so NULL / 0 is NULL and not an error. Both operands were
    // converted by then, so bad text raises ORA-01722 even beside a NULL.
    if (!a || !b) {
        sqlite3_result_null(ctx);
        return;
    }
    if (*b == 0) {
        sqlite3_result_error(ctx, kDivisorZero, -1);
        return;
    }
    resultNumber(ctx, *a / *b);
}

// The GLOB pattern of an Oracle LIKE pattern (the rewrite turns LIKE into
// GLOB, which is case-sensitive).
void fnLikePattern(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    const QString escape = argc > 1 ? textOf(argv[1]) : QString();
    // A null escape pointer means that no character escapes; an empty escape text would be refused
    // for its length. The pattern 'A_1*%' becomes 'A?1[*]*', with the literal star bracketed so
    // that GLOB does not take it as a wildcard.
    const auto glob = globPattern(textOf(argv[0]), argc > 1 ? &escape : nullptr, &error);
    if (!glob) {
        const QByteArray e = error.toUtf8();
        sqlite3_result_error(ctx, e.constData(), int(e.size()));
        return;
    }
    resultText(ctx, *glob);
}

struct Builtin
{
    const char *name;
    // The argument count SQLite matches a call by, so a function with an optional argument has one
    // row per count. -1 accepts any count and leaves the check to the function, as fnDecode does.
    // Counts that findName in NativeForms.cpp accepts need a row here, or the rewritten call finds
    // no function.
    int nArg;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// Names of our own (the rewrite calls them for the Oracle names): the
// connection's length(), upper() ... keep SQLite's meaning for the host.
const Builtin kBuiltins[] = {
    {"ORA_DECODE", -1, fnDecode},
    {"ORA_NVL", 2, fnNvl},
    {"ORA_NVL2", 3, fnNvl2},
    {"ORA_TO_NUMBER", 1, fnToNumber},
    {"ORA_TO_CHAR", 1, fnToChar},
    {"ORA_TO_CHAR", 2, fnToChar},
    {"ORA_TO_DATE", 1, fnToDate},
    {"ORA_TO_DATE", 2, fnToDate},
    {"ORA_TRUNC", 1, fnTrunc},
    {"ORA_TRUNC", 2, fnTrunc},
    {"ORA_SUBSTR", 2, fnSubstr},
    {"ORA_SUBSTR", 3, fnSubstr},
    {"ORA_LPAD", 2, fnLpad},
    {"ORA_LPAD", 3, fnLpad},
    {"ORA_RPAD", 2, fnRpad},
    {"ORA_RPAD", 3, fnRpad},
    {"ORA_TRIM", 1, fnTrim<TrimSide::Both>},
    {"ORA_LTRIM", 1, fnTrim<TrimSide::Left>},
    {"ORA_RTRIM", 1, fnTrim<TrimSide::Right>},
    {"ORA_UPPER", 1, fnUpper},
    {"ORA_LOWER", 1, fnLower},
    {"ORA_LENGTH", 1, fnLength},
    {"ORA_CONCAT", -1, fnConcat},
    {"ORA_DIV", 2, fnDiv},
    {"ORA_LIKE_PATTERN", 1, fnLikePattern},
    {"ORA_LIKE_PATTERN", 2, fnLikePattern},
};

} // namespace

int registerBuiltins(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC lets SQLite evaluate a call with constant arguments once, so a function
    // added to the table must depend on its arguments alone. On a failure the rows already
    // registered stay on the connection.
    for (const Builtin &b : kBuiltins) {
        const int rc = sqlite3_create_function_v2(
            db, b.name, b.nArg, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
            b.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return registerSum(db);
}

} // namespace oracle::detail
