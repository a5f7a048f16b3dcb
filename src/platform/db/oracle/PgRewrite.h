#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Oracle text (with "?N" placeholders) into PostgreSQL text, for a session
// prepared by oracle::pg::install (orafce in schema "oracle", the helpers of
// PgDialect.h in the session's pg_temp).
//
// Outside literals and comments:
//  - '' becomes NULL; "(+)" is refused;
//  - every "?N" becomes a placeholder of its own ($1, $2, ... in order of
//    appearance), so that each use of a value takes its type from where it
//    stands, as Oracle converts it there; a use that gives no type (a bare
//    select item, "x IS NULL", an operand of + - * /, the value of an
//    overloaded helper) is cast to the type of its value; a bare select item
//    is named ":NAME" (see Statement::bareParams);
//  - "||", binary "+" and "-" become operators of pg_temp: NULL-skipping
//    concatenation with numbers in Oracle's text form, and date arithmetic in
//    days (date - date is a number, date + n a date); all three keep Oracle's
//    one precedence level, left to right;
//  - the right operand of "/" is cast to double precision (no integer
//    division; quotients round as the SQLite dialect's do);
//  - SYSDATE and USER become the session's clock and user; DUAL is orafce's;
//  - NVL becomes COALESCE, DECODE a CASE (NULL matches NULL; a number search
//    compares as numbers), TO_NUMBER a cast to numeric, TO_CHAR, TRUNC,
//    SUBSTR, LPAD, RPAD and TRIM the Oracle-compatible helpers;
//  - SCHEMA.PACKAGE.FUNCTION becomes the function SCHEMA.PACKAGE__FUNCTION
//    (a call even without parentheses); other schema names stay as written
//    (the host's schemas are real);
//  - "DELETE t" becomes "DELETE FROM t"; "BEGIN a; b(x); END;" becomes the
//    statements "SELECT a()", "SELECT b(x)", run in order as one unit;
//  - "SET ROLE r IDENTIFIED BY p" becomes SELECT ora_set_role(r, p) with both
//    bound (sensitive).
namespace oracle::pg {

// The kind of each statement parameter's value, one character each:
// 'N' number, 'T' text, 'D' date/time, 'B' bytes, '0' NULL.
using ValueKinds = QByteArray;

struct Statement
{
    QString sql;
    // For $k (k = index + 1): the statement parameter it takes (0-based), or
    // -(i + 1) for binds[i] of the rewrite.
    QList<int> sources;
};

struct Rewritten
{
    QList<Statement> statements;
    QList<QVariant> binds;
    bool block = false;         // came from BEGIN ... END: one unit
    bool sensitive = false;     // carried a secret: never log or cache it
};

// Throws DatabaseError as the SQLite rewrite does (ORA-01756, "(+)",
// a block without END). Results are cached per text and kinds, except
// sensitive ones.
Rewritten rewrite(const QString &sql, const ValueKinds &kinds);

} // namespace oracle::pg
