#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class Database;
struct sqlite3;

// A small host database built in memory for the statement tests: the host
// schema and packages, a few dozen labels, each there for a reason (see the
// comments in StatementFixture.cpp), and the server clock fixed at
// 20/05/2026 15:00.
class StatementFixture
{
public:
    // In memory, or in a database file (for tools that open it themselves).
    explicit StatementFixture(const QString &file = QStringLiteral(":memory:"));
    ~StatementFixture();

    static QDateTime now();
    static QDate day(int d, int m);                 // a day of 2026
    static QDateTime at(int d, int m, int h, int min = 0);

    Database &database();
    sqlite3 *handle() const;

    // Plain SQL on the fixture (inserts, IN-list rows).
    void exec(const QString &sql);
    // IN-list rows under a key, as the run dispatcher writes them.
    void inList(int key, const QVariantList &values);

    // Runs a statement as a run does: every block off, the named blocks on,
    // then the values: the defaults of a run with default filters for every
    // parameter present, then `params` (each of which must be present).
    // Rows come back with their values by column name (upper case); column
    // order is in columns().
    QList<QVariantMap> run(const QString &statement, const QStringList &on,
                           const QVariantMap &params = {}, bool strict = true);
    QStringList columns() const { return m_columns; }

    // Values given by a run with default filters.
    static QVariantMap defaults();

private:
    void load();

    sqlite3 *m_db = nullptr;
    std::unique_ptr<Database> m_database;
    QStringList m_columns;
};
