#include "platform/db/oracle/Oracle.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqliteCheck.h"
#include "platform/db/oracle/Builtins.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/Rewrite.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

namespace oracle {

namespace {

// Per-connection settings, owned by the connection: the marker function
// ORA__DIALECT holds them as its user data and frees them when the connection
// closes. Every copy of this code (a host and a plug-in each link their own)
// reaches the same settings through the handle alone.
struct ConnectionState
{
    QMutex mutex;
    QDateTime clock;        // invalid: the real clock
    QString user;
    bool userSet = false;
    QHash<QByteArray, QList<bool>> dateColumns;   // per statement text
};

// Pointer type of the slot that the marker fills; the version in the name
// keeps copies with another layout of ConnectionState apart.
constexpr const char *kSlotType = "est03.oracle.connection-state.2";

void destroyState(void *p)
{
    delete static_cast<ConnectionState *>(p);
}

// ORA__DIALECT(): 1. ORA__DIALECT(slot): also writes the settings' address
// into a slot bound from C (a pointer SQL text cannot make).
void markerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc == 1) {
        if (auto **slot = static_cast<ConnectionState **>(sqlite3_value_pointer(argv[0], kSlotType)))
            *slot = static_cast<ConnectionState *>(sqlite3_user_data(ctx));
    }
    sqlite3_result_int(ctx, 1);
}

ConnectionState *stateOf(sqlite3 *db)
{
    if (!db)
        return nullptr;
    sqlite3_stmt *st = nullptr;
    // Fails with "no such function" on a connection without the dialect.
    if (sqlite3_prepare_v2(db, "SELECT ORA__DIALECT(?1)", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    ConnectionState *found = nullptr;
    if (sqlite3_bind_pointer(st, 1, &found, kSlotType, nullptr) == SQLITE_OK)
        sqlite3_step(st);
    sqlite3_finalize(st);
    return found;
}

ConnectionState *requireState(sqlite3 *db)
{
    ConnectionState *s = stateOf(db);
    if (!s)
        throw DatabaseError(QStringLiteral("The Oracle dialect is not installed on this connection"));
    return s;
}

const QDate kEpoch(1899, 12, 30);

} // namespace

bool isInstalled(sqlite3 *db)
{
    return db && stateOf(db) != nullptr;
}

void install(sqlite3 *db)
{
    if (!db)
        throw DatabaseError(QStringLiteral("No database connection"));
    if (isInstalled(db))
        return;
    // Only functions under names of our own: the host's statements on this
    // connection must see no change (DUAL and case-sensitive LIKE come from
    // the rewrite).
    dbdetail::check(db, detail::registerBuiltins(db));

    auto *state = new ConnectionState;
    // sqlite3_create_function_v2 calls the destructor itself on failure.
    dbdetail::check(db, sqlite3_create_function_v2(db, "ORA__DIALECT", -1, SQLITE_UTF8, state,
                                                   markerFunction, nullptr, nullptr, destroyState));
}

void setClock(sqlite3 *db, const QDateTime &now)
{
    ConnectionState *s = requireState(db);
    QMutexLocker lock(&s->mutex);
    s->clock = now.isValid() ? now : QDateTime();
}

QDateTime sysdate(sqlite3 *db)
{
    QDateTime now;
    if (ConnectionState *s = stateOf(db)) {
        QMutexLocker lock(&s->mutex);
        now = s->clock;
    }
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    // SYSDATE carries whole seconds.
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

void setUser(sqlite3 *db, const QString &name)
{
    ConnectionState *s = requireState(db);
    QMutexLocker lock(&s->mutex);
    s->user = name;
    s->userSet = true;
}

QString user(sqlite3 *db)
{
    if (ConnectionState *s = stateOf(db)) {
        QMutexLocker lock(&s->mutex);
        if (s->userSet)
            return s->user;
    }
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        login = qEnvironmentVariable("USERNAME");
    if (login.isEmpty())
        login = QDir::home().dirName();
    return login.toUpper();
}

QList<bool> dateColumns(sqlite3 *db, const QByteArray &sql, const std::function<QList<bool>()> &learn)
{
    ConnectionState *s = stateOf(db);
    if (!s)
        return learn();
    {
        QMutexLocker lock(&s->mutex);
        const auto it = s->dateColumns.constFind(sql);
        if (it != s->dateColumns.constEnd())
            return it.value();
    }
    const QList<bool> flags = learn();
    QMutexLocker lock(&s->mutex);
    if (s->dateColumns.size() > 512)
        s->dateColumns.clear();
    s->dateColumns.insert(sql, flags);
    return flags;
}

double toDayCount(const QDate &date)
{
    return double(kEpoch.daysTo(date));
}

double toDayCount(const QDateTime &dateTime)
{
    const qint64 ms = dateTime.time().msecsSinceStartOfDay();
    return double(kEpoch.daysTo(dateTime.date())) + double(ms) / 86400000.0;
}

QDateTime fromDayCount(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 1e7)
        return QDateTime();
    // A local QDateTime asks the C library for the zone on construction, and
    // glibc checks the zone file on every call: a result set repeats the same
    // few dates in every row, so recent conversions are kept per thread.
    struct Slot
    {
        double days = std::nan("");
        QDateTime value;
    };
    // One slot per day: the days of any span of almost three years at once.
    constexpr qint64 kSlots = 1024;
    thread_local Slot recent[kSlots];
    const qint64 day = qint64(std::floor(days));
    Slot &slot = recent[((day % kSlots) + kSlots) % kSlots];
    if (slot.days == days)
        return slot.value;
    double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    slot.value = QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
    slot.days = days;
    return slot.value;
}

namespace
{
struct SchemaList
{
    QMutex mutex;
    QStringList names;   // upper case
    int generation = 0;
};

SchemaList &schemaList()
{
    static SchemaList list;
    return list;
}
}

void setSchemas(const QStringList &names)
{
    QStringList upper;
    for (const QString &n : names)
        upper << n.toUpper();
    SchemaList &l = schemaList();
    QMutexLocker lock(&l.mutex);
    if (l.names == upper)
        return;
    l.names = upper;
    ++l.generation;
}

void addSchemas(const QStringList &names)
{
    SchemaList &l = schemaList();
    QMutexLocker lock(&l.mutex);
    bool added = false;
    for (const QString &n : names) {
        const QString upper = n.toUpper();
        if (!l.names.contains(upper)) {
            l.names << upper;
            added = true;
        }
    }
    if (added)
        ++l.generation;
}

QStringList schemas()
{
    SchemaList &l = schemaList();
    QMutexLocker lock(&l.mutex);
    return l.names;
}

int detail::schemasGeneration()
{
    SchemaList &l = schemaList();
    QMutexLocker lock(&l.mutex);
    return l.generation;
}

bool isSchema(const QString &name)
{
    SchemaList &l = schemaList();
    QMutexLocker lock(&l.mutex);
    for (const QString &n : std::as_const(l.names))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString flattenName(const QString &dottedName)
{
    const QStringList parts = dottedName.split(u'.');
    if (parts.size() < 2 || !isSchema(parts.first()))
        return dottedName;
    return parts.join(QStringLiteral("__"));
}

QString numberText(double value)
{
    return text::oracleNumber(value);
}

} // namespace oracle
