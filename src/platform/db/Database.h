#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <functional>

struct sqlite3;
typedef struct pg_conn PGconn;
class Query;

// The one named connection of the library ("Data_Base").
//
// Normally it adopts the host's open connection (attach), a sqlite3 handle or
// a PostgreSQL connection, and never owns it: detach(), close() and the
// destructor only forget a host's connection. Without one attached, the
// first query that needs the connection makes it log in by itself: it opens
// the database named by the installation settings (a file, or a
// postgresql:// URI) and runs the afterConnect hook.
class Database
{
public:
    explicit Database(const QString &databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString databaseName() const;

    // Connection parameters, one "NAME=value" line each.
    QStringList params() const;
    void setParams(const QStringList &lines);
    // Value of NAME in the parameter list ("" when absent).
    QString paramValue(const QString &name) const;

    // Adopt an open handle owned by someone else. Installs the Oracle dialect
    // on it when the handle does not have it yet. Fires no afterConnect.
    void attach(sqlite3 *hostHandle);
    // The same for a PostgreSQL connection (libpq); installs the dialect's
    // helpers in the session (see oracle/PgDialect.h).
    void attach(PGconn *hostConnection);
    // No connection at all: throws DatabaseError.
    void attach(std::nullptr_t);
    // Forget the adopted handle; the host's connection stays open.
    void detach();
    bool isAttached() const;

    // True while a handle (attached or own) is available.
    bool connected() const;
    // Logs in by itself when nothing is attached (stand-alone login).
    void open();
    // Closes the datasets opened on this connection, then closes an own
    // handle or forgets an attached one.
    void close();

    // True when the connection (attached or own) is a PostgreSQL one.
    bool isPostgres() const;

    // The handle queries run on; opens (logs in) on demand. handle() throws
    // DatabaseError on a PostgreSQL connection, pgConnection() on a SQLite one.
    sqlite3 *handle();
    PGconn *pgConnection();

    // Runs after a stand-alone login, before the query that caused it opens.
    std::function<void(Database &)> afterConnect;

    // Queries register themselves so close() can close them first.
    void registerQuery(Query *q);
    void unregisterQuery(Query *q);

    // Installation settings of the stand-alone login: an INI file named by
    // the environment variable EST03_SETTINGS, else "est03.ini" beside the
    // executable. Database/ServerName names the database file,
    // Database/UserName the session user; other keys (the role password) are
    // read by whoever needs them. For a postgresql:// ServerName,
    // Database/UserName is the login role and Database/Password its password
    // (else libpq's own sources: PGPASSWORD, ~/.pgpass). Values are secrets:
    // never log or show them.
    static QString settingsFilePath();
    static QVariant installationSetting(const QString &key);

private:
    void runAfterConnect();
    struct Private;
    Private *d;
};
