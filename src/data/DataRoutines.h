#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

class Database;

// Single-value reads from the host database. Each runs one short query on the
// given connection and frees it before returning; database errors reach the
// caller.

// Company name in capitals (letters a-z only; accented letters keep their
// case); "<Todas>" for a code <= 0, without touching the database; "" when no
// company has the code.
QString CompanyName(Database &db, double codigoEmpresa);

// The logo of the session's current company, decoded from its stored BMP;
// none when there is no row, no logo, or the stored bytes are no bitmap.
std::optional<QImage> CompanyLogo(Database &db);

// The database user of the session.
QString DatabaseUser(Database &db);

// First column of the first row of
//   SELECT column FROM table WHERE keyColumn = :1 [AND (extraCondition)]
// with the key bound as text; a null QVariant when there is no row.
// table, column, keyColumn and extraCondition are the caller's constants, never
// user input; only the key is the user's and it is always bound.
QVariant LookupValue(Database &db, const QString &table, const QString &column, const QString &keyColumn,
                     const QString &extraCondition, const QVariant &key);

// The session's current company (PKG_NUVRA.GET_EMPRESA); 0 when none is set.
int CurrentCompany(Database &db);

// The server's clock (SYSDATE).
QDateTime ServerDateTime(Database &db);
