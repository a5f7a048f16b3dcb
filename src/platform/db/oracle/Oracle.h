#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct sqlite3;

// Oracle dialect on SQLite.
//
// install() prepares a connection so that the statements, written in Oracle's
// dialect, give Oracle's results, without changing what the host's own
// statements on the same connection do: it registers functions under names
// of our own only (ORA_DECODE, ORA_NVL, ORA_TO_NUMBER, ORA_TO_CHAR,
// ORA_TO_DATE, ORA_TRUNC, ORA_SUBSTR, ORA_LPAD, ORA_RPAD, ORA_TRIM, ORA_UPPER,
// ORA_LOWER, ORA_LENGTH ..., plus ORA_CONCAT for "||", ORA_DIV for "/" and
// ORA_LIKE_PATTERN for LIKE); every one treats '' as NULL and returns NULL
// instead of ''. No pragma is set and no object is created.
//
// rewrite() turns a statement into what SQLite runs (see Rewrite.h); Query
// calls it before every prepare: the Oracle builtins become their native
// SQLite form where that is exact, else calls of our functions; '' becomes
// NULL, "||" a NULL-skipping concatenation and "/" a real division (both with
// Oracle's precedence), LIKE a case-sensitive GLOB, DUAL a one-row subquery
// (DUMMY = 'X'), ORDER BY terms get Oracle's NULL order (last when
// ascending, first when descending), SYSDATE and USER become values bound
// per execution, host names are flattened (below), anonymous blocks become
// their calls and "DELETE t" becomes "DELETE FROM t". The old outer-join
// operator "(+)" is refused: write LEFT JOIN ... ON.
//
// Host objects: a schema-qualified name is flattened by joining its parts with
// a double underscore when the first part is one of the schemas the program
// registered with addSchemas() (any case). With schemas SHOP and SHOP_SALES:
//   SHOP.V_STOCK                      -> table/view  SHOP__V_STOCK
//   SHOP_SALES.LINE                   -> table       SHOP_SALES__LINE
//   SHOP_SALES.ORDER_REFERENCE(x)     -> function    SHOP_SALES__ORDER_REFERENCE(x)
//   SHOP.PKG_SHOP.GET_COMPANY         -> call        SHOP__PKG_SHOP__GET_COMPANY()
//     (a three-part name is always a function call; without parentheses it is a
//      call with no arguments)
//   BEGIN SHOP.SET_NLS_PARAMETERS; END; -> SELECT SHOP__SET_NLS_PARAMETERS()
// Any other dotted name (V.CODIGO, TMP.PESO) is alias.column and stays as written.
// The host creates its tables and registers its packages (as SQLite functions)
// under these flattened names; "SET ROLE r IDENTIFIED BY p" calls the host's
// function ORA_SET_ROLE(role, password) with both values bound.
namespace oracle {

// Installs the dialect on a connection; a second call on the same handle does
// nothing. Throws DatabaseError when SQLite refuses a step.
void install(sqlite3 *db);
bool isInstalled(sqlite3 *db);

// The server clock of the connection: SYSDATE is this moment (whole seconds)
// when valid, the real local clock when invalid (the default).
void setClock(sqlite3 *db, const QDateTime &now);
// The value SYSDATE takes for a statement executed now on this connection.
QDateTime sysdate(sqlite3 *db);

// The session user that USER returns (the login name of the operating system
// in upper case until set).
void setUser(sqlite3 *db, const QString &user);
QString user(sqlite3 *db);

// What DateColumns learns of a statement text on this connection: kept with
// the connection's settings and freed when it closes (a report opens the
// same detail statement once per group); `learn` runs the first time only.
// Nothing is kept on a connection without the dialect.
QList<bool> dateColumns(sqlite3 *db, const QByteArray &sql, const std::function<QList<bool>()> &learn);

// Dates are REAL day counts since 1899-12-30 00:00, the time of day being the
// fraction (wall-clock time, no time zone conversion).
double toDayCount(const QDateTime &dateTime);
double toDayCount(const QDate &date);
// Invalid for a non-finite count; rounds to the millisecond.
QDateTime fromDayCount(double days);

// The schemas whose qualified names are flattened: the program names them
// (the dialect knows no database of its own). None until added. Every part
// of a program adds the schemas it names (the host its own, the plug-in
// those of its statements, in one process or two): the list is their union,
// and a schema new to it forgets every rewrite made before. setSchemas
// replaces the whole list (a test that takes schemas away).
void addSchemas(const QStringList &names);
void setSchemas(const QStringList &names);
QStringList schemas();
bool isSchema(const QString &name);
// "SHOP.PKG_SHOP.GET_COMPANY" -> "SHOP__PKG_SHOP__GET_COMPANY"; names
// whose first part is not a host schema come back unchanged.
QString flattenName(const QString &dottedName);

// A statement ready for SQLite. sql may hold several statements separated by
// ';' (an anonymous block becomes its calls in order). The values the rewrite
// adds are numbered placeholders above every "?N" placeholder of the input
// (those in comments and literals are no placeholders), so they never take
// the slot of a statement parameter: sysdateParam and userParam ("?7" style,
// empty when unused) are bound by the executor, binds carry the rest. An
// executor that numbers its parameters by name must bind these first.
// sensitive: the text carried a secret (SET ROLE): never log it, cache it or
// quote it in a message.
struct Rewritten
{
    QString sql;
    QByteArray sysdateParam;
    QByteArray userParam;
    QList<QPair<QByteArray, QVariant>> binds;
    bool sensitive = false;
    bool block = false;     // came from BEGIN ... END
};

// Rewrites Oracle text (with "?N" placeholders) into SQLite text. Results are
// cached per text, except sensitive ones. Throws DatabaseError for a text that
// cannot be run: an unterminated literal ("ORA-01756: quoted string not
// properly terminated"), a NUL character ("ORA-00911: invalid character") or
// the old outer-join operator "(+)".
Rewritten rewrite(const QString &sql);

// The statements of a text, in order: split at each ';' outside literals,
// comments and parentheses; an anonymous block (BEGIN ... END;) is one
// statement. Blank pieces are dropped. Throws DatabaseError as rewrite().
QStringList statements(const QString &sql);

// Oracle's implicit number-to-text conversion: 2 -> "2", 3.5 -> "3.5",
// 0.25 -> ".25", -0.25 -> "-.25".
QString numberText(double value);

} // namespace oracle
