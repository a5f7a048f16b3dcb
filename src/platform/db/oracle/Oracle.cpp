#include "platform/db/oracle/Oracle.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqliteCheck.h"
#include "platform/db/oracle/Builtins.h"
#include "platform/db/oracle/NumberText.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

namespace oracle {

namespace {

struct ConnectionState
{
    sqlite3 *db = nullptr;
    QDateTime clock;        // invalid: the real clock
    QString user;
    bool userSet = false;
};

// Per-handle state. The map is never destroyed: a handle may be closed during
// program exit, after static objects are gone.
QMutex &stateMutex()
{
    static auto *m = new QMutex;
    return *m;
}
QHash<sqlite3 *, ConnectionState *> &states()
{
    static auto *h = new QHash<sqlite3 *, ConnectionState *>;
    return *h;
}

// The marker function carries the state and frees it when the connection
// closes, so a reused handle address never sees stale settings.
void destroyState(void *p)
{
    auto *state = static_cast<ConnectionState *>(p);
    {
        QMutexLocker lock(&stateMutex());
        auto it = states().find(state->db);
        if (it != states().end() && it.value() == state)
            states().erase(it);
    }
    delete state;
}

void markerFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int(ctx, 1);
}

ConnectionState *stateOf(sqlite3 *db)
{
    QMutexLocker lock(&stateMutex());
    return states().value(db, nullptr);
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
    state->db = db;
    const int rc = sqlite3_create_function_v2(db, "ORA__DIALECT", 0, SQLITE_UTF8, state,
                                              markerFunction, nullptr, nullptr, destroyState);
    if (rc != SQLITE_OK) {
        // sqlite3_create_function_v2 calls the destructor itself on failure.
        dbdetail::check(db, rc);
    }
    QMutexLocker lock(&stateMutex());
    states().insert(db, state);
}

void setClock(sqlite3 *db, const QDateTime &now)
{
    ConnectionState *s = requireState(db);
    QMutexLocker lock(&stateMutex());
    s->clock = now.isValid() ? now : QDateTime();
}

QDateTime sysdate(sqlite3 *db)
{
    QDateTime now;
    if (ConnectionState *s = stateOf(db)) {
        QMutexLocker lock(&stateMutex());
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
    QMutexLocker lock(&stateMutex());
    s->user = name;
    s->userSet = true;
}

QString user(sqlite3 *db)
{
    if (ConnectionState *s = stateOf(db)) {
        QMutexLocker lock(&stateMutex());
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
    double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

const QStringList &schemas()
{
    static const QStringList list = {
        QStringLiteral("NUVRA"),     QStringLiteral("NUVRA_FIS"), QStringLiteral("NUVRA_MAT"),
        QStringLiteral("NUVRA_VEN"), QStringLiteral("NUVRA_PCP"), QStringLiteral("NUVRA_PEC"),
    };
    return list;
}

bool isSchema(const QString &name)
{
    return schemas().contains(name, Qt::CaseInsensitive);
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
