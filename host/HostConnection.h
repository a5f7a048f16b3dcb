#pragma once

#include <QString>

#include <memory>

class Database;
struct sqlite3;
typedef struct pg_conn PGconn;

// The host's database opened as the ERP host opens it for a program: a
// SQLite file or, given a postgresql:// URI, a PostgreSQL server; the
// host's packages and session objects on the connection, the dialect
// installed, logged in as a user. The demo host (est03-host) and the tools
// (est03-report, est03-sql) open their database here and nowhere else.
//
// On SQLite the connection waits up to busyTimeoutMs for another process's
// write to end before it reports "database is locked": the ERP keeps
// writing labels while people report.
class HostConnection
{
public:
    struct Options
    {
        QString user;                  // the session's USER (upper-cased); required
        int busyTimeoutMs = 10000;
        bool createIfMissing = false;  // a missing SQLite file becomes a demo plant
        qint64 labels = 2000;          // ... of this many labels
        quint64 seed = 1;
    };

    // Throws DatabaseError; its text never shows a password.
    HostConnection(const QString &where, const Options &options);
    ~HostConnection();
    HostConnection(const HostConnection &) = delete;
    HostConnection &operator=(const HostConnection &) = delete;

    bool onServer() const { return m_server != nullptr; }
    sqlite3 *file() const { return m_file; }
    PGconn *server() const { return m_server; }
    // The file's absolute path, or the URI with its secrets masked.
    QString name() const { return m_name; }
    // The name a connection to `where` (a file or a postgresql:// URI) has.
    static QString nameOf(const QString &where);

    // Database adopts the connection; it stays this object's.
    void attach(Database &db) const;

    // The connection alone, for a caller that keeps it beyond this object
    // (the demo host hands it to the library): the caller closes it.
    static sqlite3 *openFile(const QString &path, const Options &options);
    static PGconn *openServer(const QString &uri, const Options &options);

private:
    sqlite3 *m_file = nullptr;
    PGconn *m_server = nullptr;
    QString m_name;
};
