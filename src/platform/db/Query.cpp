/*
 * Keeps a statement with named parameters, runs it on SQLite or PostgreSQL, and holds the whole
 * result in memory behind a cursor. Setting the text parses it into parameter names and a
 * positional form; values are stored by upper-case name, and runStatements refuses to start until
 * each name in the text has one. open() runs the text with rows kept and puts the cursor on the
 * first row, while execSql() runs it for its change count. For SQLite the Oracle dialect is
 * rewritten and the statements are stepped here one by one; for PostgreSQL the positional text and
 * the ordered values go to dbdetail::pg::run. Typed getters such as asFloat and asDateTime read
 * through value() and convert what the engine delivered.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateColumns.h"
#include "platform/db/ParamParser.h"
#include "platform/db/PgConnection.h"
#include "platform/db/SqliteCheck.h"
#include "platform/db/ValueText.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/Oracle.h"

#include <QHash>

#include <sqlite3.h>

#include <cmath>
#include <vector>

// The text, its parsed form and the values must agree, which is why setSql replaces them together.
// A null db means that forgetDatabase has run.
struct Query::Private
{
    Database *db = nullptr;
    QString name;
    QStringList lines;
    dbdetail::ParsedSql parsed;
    QHash<QString, QVariant> values;        // by upper-case name; present = assigned

    bool open = false;
    QStringList fields;
    QHash<QString, int> fieldIndex;         // upper-case name -> column
    QList<QVariantList> rows;
    // cur is -1 when there are no rows, else a zero-based index. The flags tell how the cursor got
    // there, not just where it is: after open() on three rows cur is 0, bof is true and eof is
    // false.
    int cur = -1;
    bool bof = true;
    bool eof = true;

    QString prefix() const { return name.isEmpty() ? QString() : name + QStringLiteral(": "); }
};

namespace {

// Both the values and the field index are stored and looked up through this folding, so "Id" and
// "ID" are the same name.
QString key(const QString &name)
{
    return name.toUpper();
}

// Finalizes a statement however the scope is left.
struct StatementGuard
{
    sqlite3_stmt *stmt = nullptr;
    // sqlite3_finalize accepts null, so a guard whose prepare failed or found only blanks needs no
    // test.
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// Binds by the value's type to a slot counted from 1. Each branch leaves its result code in rc,
// and the check at the end turns a failure into an error.
void bindValue(sqlite3 *db, sqlite3_stmt *st, int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
        dbdetail::check(db, rc);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    // Unsigned 64-bit values can exceed SQLite's signed integer range, so they go as doubles,
    // which are exact only up to 2^53.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_double(st, index, v.toDouble());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Whole numbers as integers: a text column holding "12" then compares
        // equal to 12, as in Oracle.
        const double d = v.toDouble();
        // The bound lies just below 2^63, so the cast to qint64 cannot overflow. 12.0 is bound as
        // the integer 12; 12.5, infinities and larger values stay doubles.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            rc = sqlite3_bind_int64(st, index, qint64(d));
        else
            rc = sqlite3_bind_double(st, index, d);
        break;
    }
    // Dates are bound as day counts, the same form that dateValue turns back when a date column is
    // read. An invalid date becomes NULL.
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        rc = date.isValid() ? sqlite3_bind_double(st, index, oracle::toDayCount(date))
                            : sqlite3_bind_null(st, index);
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        rc = dt.isValid() ? sqlite3_bind_double(st, index, oracle::toDayCount(dt))
                          : sqlite3_bind_null(st, index);
        break;
    }
    // A time alone is a fraction of a day: 06:00 is 21600000 ms / 86400000 = 0.25.
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        rc = t.isValid() ? sqlite3_bind_double(st, index, t.msecsSinceStartOfDay() / 86400000.0)
                         : sqlite3_bind_null(st, index);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The local buffer is gone before the
        // statement is stepped, so a plain pointer would dangle; the text branch below needs it
        // for the same reason.
        rc = sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Oracle has no empty string: '' is NULL.
        const QString s = v.toString();
        if (s.isEmpty()) {
            rc = sqlite3_bind_null(st, index);
        } else {
            const QByteArray utf8 = s.toUtf8();
            rc = sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        break;
    }
    }
    dbdetail::check(db, rc);
}

// Integers come back as qint64 and floats as double, the two numeric types that dateValue and the
// typed getters test for. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
        // The text is fetched before its length: sqlite3_column_text may convert the value to
        // UTF-8, and the byte count must be that of the converted text.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    default:
        return QVariant();
    }
}

// A date column's day count as the date and time it stands for, as Oracle
// gives a DATE column.
QVariant dateValue(QVariant v)
{
    // Only numbers can be day counts. Text, NULL or a count that gives no valid date passes
    // through unchanged.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) {
        const QDateTime dt = oracle::fromDayCount(v.toDouble());
        if (dt.isValid())
            return dt;
    }
    return v;
}

// Oracle's name for a column that is a bare value: ":NAME" for a parameter,
// SYSDATE and USER for theirs.
QString columnName(sqlite3_stmt *st, int col, const oracle::Rewritten &rw, const QStringList &params)
{
    const QByteArray n = sqlite3_column_name(st, col);
    if (!rw.sysdateParam.isEmpty() && n == rw.sysdateParam)
        return QStringLiteral("SYSDATE");
    if (!rw.userParam.isEmpty() && n == rw.userParam)
        return QStringLiteral("USER");
    // With the names A and B, a column named "?2" is reported as ":B". A number outside the list,
    // or anything else after the question mark, leaves SQLite's name as it is.
    if (n.startsWith('?')) {
        bool ok = false;
        const int k = n.mid(1).toInt(&ok);
        if (ok && k >= 1 && k <= params.size())
            return u':' + params.at(k - 1);
    }
    return QString::fromUtf8(n);
}

} // namespace

Query::Query(Database &db)
    : d(new Private)
{
    d->db = &db;
    db.registerQuery(this);
}

Query::~Query()
{
    // After forgetDatabase there is no database left to unregister from.
    if (d->db)
        d->db->unregisterQuery(this);
    delete d;
}

// Drops the result but keeps the text and the values. Any later run throws, because runStatements
// tests the pointer first.
void Query::forgetDatabase()
{
    close();
    d->db = nullptr;
}

Database &Query::database() const
{
    return *d->db;
}

QString Query::name() const { return d->name; }
void Query::setName(const QString &name) { d->name = name; }

QStringList Query::sql() const { return d->lines; }

// Closes first, since the rows and field names belong to the old text. Going from parameters A and
// B to B and C keeps B's value and drops A's; C then has to be assigned before the next run.
void Query::setSql(const QStringList &lines)
{
    close();
    d->lines = lines;
    d->parsed = dbdetail::parseParams(sqlText());
    // Names that vanished lose their values; the others keep them.
    QHash<QString, QVariant> kept;
    for (const QString &n : std::as_const(d->parsed.names)) {
        const auto it = d->values.constFind(key(n));
        if (it != d->values.constEnd())
            kept.insert(it.key(), it.value());
    }
    d->values = kept;
}

QString Query::sqlText() const
{
    return d->lines.join(QStringLiteral("\r\n"));
}

void Query::setSqlText(const QString &text)
{
    // Splitting an empty text would give one empty line; an empty text is stored as no lines at
    // all.
    if (text.isEmpty()) {
        setSql(QStringList());
        return;
    }
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setSql(t.split(u'\n'));
}

// Goes through setSql, so each added line closes the result and parses the whole text again, while
// values already assigned to names still present survive.
void Query::addSql(const QString &line)
{
    QStringList lines = d->lines;
    lines.append(line);
    setSql(lines);
}

void Query::clearSql()
{
    setSql(QStringList());
}

QStringList Query::paramNames() const
{
    return d->parsed.names;
}

bool Query::hasParam(const QString &name) const
{
    return d->parsed.contains(name);
}

// Takes only names that occur in the current text, so the SQL has to be set first. An open result
// is not run again; the new value counts from the next run.
void Query::setParam(const QString &name, const QVariant &value)
{
    if (!hasParam(name))
        throw DatabaseError(d->prefix() + QStringLiteral("Parameter '%1' not found").arg(name));
    d->values.insert(key(name), value);
}

// The invalid QVariant is stored like any value, so the parameter counts as assigned and is sent
// as NULL. clearParam removes the entry instead, and the next run then fails for lack of a value.
void Query::setParamNull(const QString &name)
{
    setParam(name, QVariant());
}

void Query::clearParam(const QString &name)
{
    d->values.remove(key(name));
}

bool Query::paramAssigned(const QString &name) const
{
    return d->values.contains(key(name));
}

// Gives an invalid QVariant both for an unassigned parameter and for one set to null;
// paramAssigned tells them apart.
QVariant Query::param(const QString &name) const
{
    return d->values.value(key(name));
}

// Runs the text on whichever engine the database uses. The checks for a database and for missing
// values come before anything is sent, so those failures have no effect on the data. changes may
// be null when the caller does not need the count.
void Query::runStatements(bool keepRows, int *changes)
{
    if (!d->db)
        throw DatabaseError(d->prefix() + QStringLiteral("The query has no database"));
    for (const QString &n : std::as_const(d->parsed.names)) {
        if (!d->values.contains(key(n)))
            throw DatabaseError(d->prefix() + QStringLiteral("No value for parameter '%1'").arg(n));
    }
    if (d->db->isPostgres()) {
        // The list follows the order of the parsed names, because placeholder ?N stands for the
        // N-th name.
        QList<QVariant> values;
        values.reserve(d->parsed.names.size());
        for (const QString &n : std::as_const(d->parsed.names))
            values.append(d->values.value(key(n)));
        // Cleared before the run, so that a run that throws does not leave the previous result's
        // index behind.
        if (keepRows)
            d->fieldIndex.clear();
        dbdetail::pg::run(d->db->pgConnection(), d->parsed.positional, d->parsed.names, values, keepRows,
                          &d->fields, &d->rows, changes);
        // When two columns share a name, the first keeps it, as on the SQLite path; the later one
        // can be read only by its index.
        for (int c = 0; keepRows && c < d->fields.size(); ++c)
            if (!d->fieldIndex.contains(key(d->fields.at(c))))
                d->fieldIndex.insert(key(d->fields.at(c)), c);
        return;
    }
    sqlite3 *h = d->db->handle();
    const oracle::Rewritten rw = oracle::rewrite(d->parsed.positional);
    // One SYSDATE for the whole execution.
    const double sysdate = oracle::toDayCount(oracle::sysdate(h));
    const QString user = oracle::user(h);

    // tail, next and text all point into this buffer, so it has to outlive the loop.
    const QByteArray utf8 = rw.sql.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    int changed = 0;
    if (keepRows) {
        d->fields.clear();
        d->fieldIndex.clear();
        d->rows.clear();
    }

    // A rewritten block takes effect as a whole or not at all. Without the savepoint, statements
    // that ran before a failing one would keep their effect, as they do in a text that is not a
    // block.
    const bool savepoint = rw.block;
    if (savepoint)
        dbdetail::check(h, sqlite3_exec(h, "SAVEPOINT ora_block", nullptr, nullptr, nullptr));
    try {
        while (tail < end) {
            StatementGuard g;
            const char *next = nullptr;
            const char *text = tail;
            // Compiles just the first statement of the remaining text and sets next to what
            // follows it. Since each statement is run before the next is compiled, a later one can
            // use a table that an earlier one created.
            dbdetail::check(h, sqlite3_prepare_v2(h, tail, int(end - tail), &g.stmt, &next));
            if (!g.stmt && next <= tail)
                break;     // nothing more SQLite can read
            tail = next;
            if (!g.stmt)
                continue;      // only blanks or comments left
            // The rewrite's own values by name (a few) first: a name that occurs
            // only in a comment has a number but no slot, and the rewrite may
            // use that number. Every other slot N is "?N", the statement's N-th
            // name, bound by index: SQLite looks names up linearly, which
            // thousands of parameters would feel.
            const int count = sqlite3_bind_parameter_count(g.stmt);
            // Slots count from 1, hence the extra element.
            std::vector<char> done(size_t(count) + 1, 0);
            // Index 0 means that this statement does not use the name, which is normal when the
            // text holds several statements.
            const auto bindOwn = [&](const QByteArray &name, const auto &bindAt) {
                const int at = name.isEmpty() ? 0 : sqlite3_bind_parameter_index(g.stmt, name.constData());
                if (at > 0) {
                    bindAt(at);
                    done[size_t(at)] = 1;
                }
            };
            bindOwn(rw.sysdateParam, [&](int at) { dbdetail::check(h, sqlite3_bind_double(g.stmt, at, sysdate)); });
            bindOwn(rw.userParam, [&](int at) { bindValue(h, g.stmt, at, user); });
            for (const auto &b : rw.binds)
                bindOwn(b.first, [&](int at) { bindValue(h, g.stmt, at, b.second); });
            for (int i = 1; i <= count; ++i) {
                if (done[size_t(i)])
                    continue;
                // The count is the highest slot number, not the number of placeholders: a
                // statement using only ?3 has a count of 3, and slots 1 and 2 are filled too,
                // without effect. Slot 3 takes names.at(2).
                if (i <= d->parsed.names.size()) {
                    bindValue(h, g.stmt, i, d->values.value(key(d->parsed.names.at(i - 1))));
                    continue;
                }
                // A slot without a name is a gap in the numbering and can stay unbound. A named
                // one would silently read as NULL, so it is an error.
                const char *raw = sqlite3_bind_parameter_name(g.stmt, i);
                if (raw)
                    throw DatabaseError(d->prefix() + QStringLiteral("No value for parameter '%1'")
                                            .arg(QString::fromUtf8(raw)));
            }
            const int cols = sqlite3_column_count(g.stmt);
            const bool collect = keepRows && cols > 0;
            // Columns that hold dates: declared so (also through DECODE, NVL,
            // TRUNC, MIN, MAX), SYSDATE, or a parameter bound as a date and
            // selected back.
            QList<bool> dates;
            if (collect) {
                dates = DateColumns::declared(h, g.stmt, QByteArray(text, int(next - text)));
                // Each statement that returns columns starts afresh, so the last of them provides
                // the result.
                d->fields.clear();
                d->fieldIndex.clear();
                d->rows.clear();
                for (int c = 0; c < cols; ++c) {
                    const QString n = columnName(g.stmt, c, rw, d->parsed.names);
                    d->fields.append(n);
                    if (!d->fieldIndex.contains(key(n)))
                        d->fieldIndex.insert(key(n), c);
                    // The colon that columnName put in front is stripped to find the parameter's
                    // value. A name without a value has type 0 and matches no date type.
                    const int bound = n.startsWith(u':') ? d->values.value(key(n.mid(1))).typeId() : 0;
                    dates[c] = dates[c] || bound == QMetaType::QDate || bound == QMetaType::QDateTime
                               || (n == QLatin1String("SYSDATE") && !rw.sysdateParam.isEmpty());
                }
            }
            for (;;) {
                const int rc = dbdetail::check(h, sqlite3_step(g.stmt));
                if (rc == SQLITE_DONE)
                    break;
                if (collect) {
                    QVariantList row;
                    row.reserve(cols);
                    for (int c = 0; c < cols; ++c)
                        row.append(dates.at(c) ? dateValue(columnValue(g.stmt, c)) : columnValue(g.stmt, c));
                    d->rows.append(std::move(row));
                }
            }
            // sqlite3_changes keeps the count of the last data change, so a SELECT must not add it
            // again: an UPDATE of 3 rows followed by a SELECT gives 3, not 6.
            if (!sqlite3_stmt_readonly(g.stmt))
                changed += sqlite3_changes(h);
        }
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to follow.
        // Their results are not checked, so that the original error is the one that reaches the
        // caller.
        if (savepoint) {
            sqlite3_exec(h, "ROLLBACK TO ora_block", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "RELEASE ora_block", nullptr, nullptr, nullptr);
        }
        // Rows read before the failure are dropped, so that no partial result can be seen.
        if (keepRows) {
            d->fields.clear();
            d->fieldIndex.clear();
            d->rows.clear();
        }
        throw;
    }
    if (savepoint)
        dbdetail::check(h, sqlite3_exec(h, "RELEASE ora_block", nullptr, nullptr, nullptr));
    if (changes)
        *changes = changed;
}

// Does nothing on a query that is already open: to see new parameter values, close it first.
// beforeOpen runs ahead of the parameter check and can therefore still assign values; afterOpen
// finds the query open on its first row. If the run throws, the query stays closed.
void Query::open()
{
    if (d->open)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    runStatements(true, nullptr);
    d->open = true;
    d->cur = d->rows.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.isEmpty();
    if (afterOpen)
        afterOpen(*this);
}

// Keeps the text and the parameter values, so open() can run the same statement again.
void Query::close()
{
    d->open = false;
    d->fields.clear();
    d->fieldIndex.clear();
    d->rows.clear();
    d->cur = -1;
    d->bof = true;
    d->eof = true;
}

bool Query::isOpen() const
{
    return d->open;
}

// Returns the sum of the changes of all statements in the text. The open hooks are not called.
int Query::execSql()
{
    int changes = 0;
    runStatements(false, &changes);
    return changes;
}

void Query::first()
{
    d->cur = d->rows.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.isEmpty();
}

// On the last row the cursor stays and only eof changes. With three rows cur goes 0, 1, 2, and the
// third call sets eof, so a loop that runs until eof sees each row once.
void Query::next()
{
    if (d->cur + 1 < d->rows.size()) {
        ++d->cur;
        d->bof = false;
    } else {
        d->eof = true;
    }
}

// The mirror of next(): on the first row the cursor stays and bof turns true.
void Query::prior()
{
    if (d->cur > 0) {
        --d->cur;
        d->eof = false;
    } else {
        d->bof = true;
    }
}

// Sets eof at once although the cursor stands on a row, so a loop that tests eof first does not
// run after it. With no rows cur becomes -1.
void Query::last()
{
    d->cur = int(d->rows.size()) - 1;
    d->eof = true;
    d->bof = d->rows.isEmpty();
}

bool Query::eof() const { return d->eof; }
bool Query::bof() const { return d->bof; }
int Query::recordCount() const { return int(d->rows.size()); }
int Query::recNo() const { return d->cur; }

// Rows count from 0. Both flags are cleared even on the first or last row; it then takes a failing
// prior() or next() to set them again.
void Query::setRecNo(int row)
{
    if (row < 0 || row >= d->rows.size())
        throw DatabaseError(d->prefix() + QStringLiteral("Record %1 out of range").arg(row));
    d->cur = row;
    d->bof = false;
    d->eof = false;
}

int Query::fieldCount() const { return int(d->fields.size()); }
QStringList Query::fieldNames() const { return d->fields; }

int Query::fieldIndex(const QString &name) const
{
    return d->fieldIndex.value(key(name), -1);
}

bool Query::hasField(const QString &name) const
{
    return fieldIndex(name) >= 0;
}

// A closed query or a wrong index is an error, but an open result without rows gives an invalid
// QVariant, which the typed getters treat as null.
QVariant Query::value(int index) const
{
    if (!d->open)
        throw DatabaseError(d->prefix() + QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (index < 0 || index >= d->fields.size())
        throw DatabaseError(d->prefix() + QStringLiteral("Field index %1 out of range").arg(index));
    if (d->cur < 0)
        return QVariant();
    return d->rows.at(d->cur).at(index);
}

QVariant Query::value(const QString &name) const
{
    // Tested before the lookup: close() empties the field index, so a closed query would otherwise
    // complain about a missing field.
    if (!d->open)
        throw DatabaseError(d->prefix() + QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(d->prefix() + QStringLiteral("Field '%1' not found").arg(name));
    return value(i);
}

bool Query::isNull(const QString &name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QString Query::asString(const QString &name) const
{
    return db::valueText(value(name));
}

// Null reads as 0, and a date and time as its day count. Other types are parsed from their text,
// and text that is no number throws.
double Query::asFloat(const QString &name) const
{
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    if (v.typeId() == QMetaType::QDateTime)
        return oracle::toDayCount(v.toDateTime());
    const auto n = oracle::text::parseNumber(v.toString());
    if (!n)
        throw DatabaseError(d->prefix() + QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return *n;
}

qint64 Query::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return 0;
    // Returned directly, since a detour through double would lose digits above 2^53.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    const double f = asFloat(name);
    // Keeps llround within the range of qint64. It rounds halves away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    if (!std::isfinite(f) || std::fabs(f) > 9.2e18)
        throw DatabaseError(d->prefix() + QStringLiteral("'%1' is not a valid integer value").arg(asString(name)));
    return std::llround(f);
}

QDateTime Query::asDateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return oracle::fromDayCount(v.toDouble());
    const QString s = v.toString().trimmed();
    // A format has to match the whole text, so a date without a time falls through to the second
    // or fourth one. "05/03/2024" is read day first, as 5 March.
    for (const char *fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    // Text that matches no format may still be a number, which is taken as a day count like a
    // numeric column.
    if (const auto n = oracle::text::parseNumber(s))
        return oracle::fromDayCount(*n);
    throw DatabaseError(d->prefix() + QStringLiteral("'%1' is not a valid date and time").arg(s));
}

// Binary values come back unchanged; anything else gives the UTF-8 bytes of its asString text.
QByteArray Query::asBytes(const QString &name) const
{
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString(name).toUtf8();
}

// Refers to the query's own list, not a copy: close(), a new text or a new open() changes what the
// caller sees.
const QList<QVariantList> &Query::rows() const
{
    return d->rows;
}
