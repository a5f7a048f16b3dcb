/*
 * Prepares a PostgreSQL session to run statements rewritten from Oracle, and sets or reads the two
 * values such statements take from the session, the clock and the user. The work is done on the
 * server: one script creates functions and operators in pg_temp, and the C++ functions send short
 * queries. State lives in three session settings, est03.dialect for the installed version,
 * est03.clock and est03.user; nothing is kept here between calls. install() has to come before
 * sysdate() and user(), which call helpers, while the setters write settings alone and also work
 * earlier.
 */
#include "platform/db/oracle/PgDialect.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"


namespace oracle::pg {

namespace {

// Bumped whenever the helpers change, so that a session keeps one set.
const char kVersion[] = "2";

// The helpers of the rewrite, in the session's pg_temp. Plain SQL functions
// that the planner inlines. Numbers turn into text as Oracle writes them
// (2, 2.5, .25); "||" skips NULL and gives NULL for nothing; date arithmetic
// is in days; every helper gives NULL instead of ''.
const char kHelpers[] = R"SQL(
CREATE FUNCTION pg_temp.ora_sysdate() RETURNS timestamp LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('est03.clock', true), '')::timestamp, date_trunc('second', localtimestamp)) $$;
CREATE FUNCTION pg_temp.ora_user() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('est03.user', true), ''), upper(session_user::text)) $$;

CREATE FUNCTION pg_temp.ora_text(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT regexp_replace(trim_scale($1)::text, '^(-?)0\.', '\1.') $$;
CREATE FUNCTION pg_temp.ora_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_text($1::numeric) $$;
CREATE FUNCTION pg_temp.ora_text(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE FUNCTION pg_temp.ora_text(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE FUNCTION pg_temp.ora_text(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF($1, '') $$;
CREATE FUNCTION pg_temp.ora_text(timestamp) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT to_char($1, 'DD/MM/YYYY') $$;

CREATE FUNCTION pg_temp.ora_cat(text, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat($1, $2), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(text, numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat($1, pg_temp.ora_text($2)), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(numeric, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat(pg_temp.ora_text($1), $2), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(numeric, numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat(pg_temp.ora_text($1), pg_temp.ora_text($2)), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(text, double precision) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat($1, pg_temp.ora_text($2)), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = text, RIGHTARG = double precision, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(double precision, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat(pg_temp.ora_text($1), $2), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = double precision, RIGHTARG = text, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(text, timestamp) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat($1, pg_temp.ora_text($2)), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = pg_temp.ora_cat);
CREATE FUNCTION pg_temp.ora_cat(timestamp, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(concat(pg_temp.ora_text($1), $2), '') $$;
CREATE OPERATOR pg_temp.|| (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = pg_temp.ora_cat);

CREATE FUNCTION pg_temp.ora_add(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1 + $2 $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = pg_temp.ora_add);
CREATE FUNCTION pg_temp.ora_add(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT $1 + $2 $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = double precision, RIGHTARG = double precision, FUNCTION = pg_temp.ora_add);
CREATE FUNCTION pg_temp.ora_add(bigint, bigint) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1::numeric + $2 $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = pg_temp.ora_add);
CREATE FUNCTION pg_temp.ora_add(integer, integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1::numeric + $2 $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = pg_temp.ora_add);
CREATE FUNCTION pg_temp.ora_add(timestamp, numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT $1 + $2 * interval '1 day' $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = pg_temp.ora_add);
CREATE FUNCTION pg_temp.ora_add(numeric, timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT $2 + $1 * interval '1 day' $$;
CREATE OPERATOR pg_temp.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = pg_temp.ora_add);

CREATE FUNCTION pg_temp.ora_sub(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1 - $2 $$;
CREATE OPERATOR pg_temp.- (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = pg_temp.ora_sub);
CREATE FUNCTION pg_temp.ora_sub(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT $1 - $2 $$;
CREATE OPERATOR pg_temp.- (LEFTARG = double precision, RIGHTARG = double precision, FUNCTION = pg_temp.ora_sub);
CREATE FUNCTION pg_temp.ora_sub(bigint, bigint) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1::numeric - $2 $$;
CREATE OPERATOR pg_temp.- (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = pg_temp.ora_sub);
CREATE FUNCTION pg_temp.ora_sub(integer, integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1::numeric - $2 $$;
CREATE OPERATOR pg_temp.- (LEFTARG = integer, RIGHTARG = integer, FUNCTION = pg_temp.ora_sub);
CREATE FUNCTION pg_temp.ora_sub(timestamp, numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT $1 - $2 * interval '1 day' $$;
CREATE OPERATOR pg_temp.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = pg_temp.ora_sub);
CREATE FUNCTION pg_temp.ora_sub(timestamp, timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(epoch FROM ($1 - $2)) / 86400 $$;
CREATE OPERATOR pg_temp.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = pg_temp.ora_sub);

CREATE FUNCTION pg_temp.ora_trunc(timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', $1) $$;
CREATE FUNCTION pg_temp.ora_trunc(timestamp, text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.trunc($1, $2) $$;
CREATE FUNCTION pg_temp.ora_trunc(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT trunc($1) $$;
CREATE FUNCTION pg_temp.ora_trunc(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT trunc($1, $2::integer) $$;
CREATE FUNCTION pg_temp.ora_trunc(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT trunc($1) $$;

CREATE FUNCTION pg_temp.ora_to_char(numeric, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN strpos(s, '#') > 0 THEN repeat('#', length(s)) ELSE NULLIF(s, '') END
     FROM (SELECT to_char($1, $2) AS s) x $$;
CREATE FUNCTION pg_temp.ora_to_char(double precision, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT pg_temp.ora_to_char($1::numeric, $2) $$;
CREATE FUNCTION pg_temp.ora_to_char(timestamp, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(to_char($1, $2), '') $$;
CREATE FUNCTION pg_temp.ora_to_char(text, text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT pg_temp.ora_to_char($1::numeric, $2) $$;

CREATE FUNCTION pg_temp.ora_substr(text, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(oracle.substr($1, $2::integer), '') $$;
CREATE FUNCTION pg_temp.ora_substr(text, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN $3 < 1 THEN NULL ELSE NULLIF(oracle.substr($1, $2::integer, $3::integer), '') END $$;
CREATE FUNCTION pg_temp.ora_substr(numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_substr(pg_temp.ora_text($1), $2) $$;
CREATE FUNCTION pg_temp.ora_substr(numeric, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_substr(pg_temp.ora_text($1), $2, $3) $$;

CREATE FUNCTION pg_temp.ora_lpad(text, numeric, text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(lpad($1, $2::integer, $3), '') $$;
CREATE FUNCTION pg_temp.ora_lpad(numeric, numeric, text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_lpad(pg_temp.ora_text($1), $2, $3) $$;
CREATE FUNCTION pg_temp.ora_rpad(text, numeric, text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(rpad($1, $2::integer, $3), '') $$;
CREATE FUNCTION pg_temp.ora_rpad(numeric, numeric, text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_rpad(pg_temp.ora_text($1), $2, $3) $$;

CREATE FUNCTION pg_temp.ora_lpad(text, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_lpad($1, $2, pg_temp.ora_text($3)) $$;
CREATE FUNCTION pg_temp.ora_lpad(numeric, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_lpad(pg_temp.ora_text($1), $2, pg_temp.ora_text($3)) $$;
CREATE FUNCTION pg_temp.ora_rpad(text, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_rpad($1, $2, pg_temp.ora_text($3)) $$;
CREATE FUNCTION pg_temp.ora_rpad(numeric, numeric, numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_temp.ora_rpad(pg_temp.ora_text($1), $2, pg_temp.ora_text($3)) $$;

CREATE FUNCTION pg_temp.ora_trim(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(btrim($1), '') $$;
CREATE FUNCTION pg_temp.ora_trim(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT pg_temp.ora_text($1) $$;
)SQL";

// Wall-clock text that ora_sysdate() casts back to a timestamp. Fractions are cut, not rounded, so
// 14:07:09.812 becomes 14:07:09, and no zone is written: a UTC value passes on its UTC digits
// without a shift to the session's zone.
QString timestampText(const QDateTime &t)
{
    // Year first, so that the cast on the server reads it alike under each DateStyle; a day-first
    // text would depend on that setting.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Compares the session's marker with kVersion, so a session marked 1 counts as not installed when
// the code is at 2. It looks at the marker only, not at the functions in pg_temp.
bool isInstalled(PGconn *conn)
{
    // The argument true makes current_setting() give NULL for a setting not yet made, instead of
    // an error that would also abort an open transaction.
    return dbdetail::pg::scalar(conn, QStringLiteral("SELECT current_setting('est03.dialect', true)"))
        == QLatin1String(kVersion);
}

// The order matters: marker, extension, script. Helper bodies name oracle.trunc and oracle.substr,
// and PostgreSQL by default checks the body of an SQL function when it is created, so without
// orafce the script would fail at ora_trunc with a less helpful message. Within the script, too, a
// function stands before the operators and helpers that use it.
void install(PGconn *conn)
{
    dbdetail::pg::checkUsable(conn);
    // The script says CREATE FUNCTION without OR REPLACE, so a second run in one session would
    // fail on names already taken. This return is what makes repeated calls possible.
    if (isInstalled(conn))
        return;
    // Extension names are unique within a database, so the count is 0 or 1 and can be compared as
    // text. An extension in another database of the same server does not count.
    if (dbdetail::pg::scalar(conn, QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'orafce'"))
        != QLatin1String("1"))
        throw DatabaseError(QStringLiteral(
            "The database has no orafce extension: run CREATE EXTENSION orafce in it once"));
    // The marker is set by the last statement, after the helpers it stands for. With false it
    // lasts for the session, yet like the CREATE statements it is undone when a surrounding
    // transaction rolls back, so marker and helpers go together. arg() works on the short literal
    // only, since the member call binds before the plus; the helper text is not searched for place
    // markers.
    dbdetail::pg::execScript(conn, QString::fromUtf8(kHelpers)
                                       + QStringLiteral("SELECT set_config('est03.dialect', '%1', false);")
                                             .arg(QLatin1String(kVersion)));
}

// A clock set here stands still: after a call with 14:07:09, SYSDATE gives 14:07:09 until the next
// call. PostgreSQL takes the setting back if the transaction that made it is rolled back.
void setClock(PGconn *conn, const QDateTime &now)
{
    // For an invalid time the setting becomes empty. ora_sysdate() turns that into NULL with
    // NULLIF and falls through to localtimestamp, so an emptied setting works like one never made.
    dbdetail::pg::exec(conn, QStringLiteral("SELECT set_config('est03.clock', COALESCE($1, ''), false)"),
                       {now.isValid() ? timestampText(now) : QString()});
}

// Asks the server and not the local clock, so the result agrees with SYSDATE in a rewritten
// statement, fixed or not. The helper is named with its schema because PostgreSQL does not search
// pg_temp for functions.
QDateTime sysdate(PGconn *conn)
{
    // to_char() with a full pattern keeps the text independent of DateStyle. The pattern has to
    // stay in step with the Qt format below: HH24 with HH, MI with mm.
    const QString text = dbdetail::pg::scalar(conn, QStringLiteral("SELECT to_char(pg_temp.ora_sysdate(), 'YYYY-MM-DD HH24:MI:SS')"));
    // The text has no zone, so its digits are taken as local time of this process, even when the
    // session's zone differs. A text that does not fit gives an invalid QDateTime, not an
    // exception.
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The name is stored as given; only the fallback in ora_user() is upper-cased. A name scott set
// here stays scott, while a login role scott reads SCOTT.
void setUser(PGconn *conn, const QString &name)
{
    // A null or empty name empties the setting and so brings back the login role. The name is a
    // bound value, so quotes in it need no escaping.
    dbdetail::pg::exec(conn, QStringLiteral("SELECT set_config('est03.user', COALESCE($1, ''), false)"), {name});
}

// Gives what USER gives in a rewritten statement, as both call ora_user(). The fallback there is
// session_user, which a SET ROLE in PostgreSQL does not change.
QString user(PGconn *conn)
{
    return dbdetail::pg::scalar(conn, QStringLiteral("SELECT pg_temp.ora_user()"));
}

} // namespace oracle::pg
