#pragma once

#include <QByteArray>
#include <QList>

struct sqlite3;
struct sqlite3_stmt;

// Which result columns of a prepared statement hold dates.
//
// SQLite keeps the declared type of a table column (DATE, TIMESTAMP) through
// views and derived tables, but an expression has none. Oracle types
// DECODE(x, y, date, ...), NVL(date, ...), TRUNC(date), MIN(date) and
// MAX(date) as dates; those calls are seen through by preparing (never
// running) a copy of the statement in which each of them is replaced by its
// date argument, and reading the declared types of that copy.
namespace DateColumns
{
// One flag per result column of st (whose text is sql): declared DATE or
// TIMESTAMP, directly or through the calls above.
QList<bool> declared(sqlite3 *db, sqlite3_stmt *st, const QByteArray &sql);

// The copy of sql with every type-keeping call replaced by its argument
// (only where that argument is a plain column); sql itself when there is none.
QByteArray seeThrough(const QByteArray &sql);
}
