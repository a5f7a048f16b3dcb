/*
 * Runs statements over libpq and translates between Qt values and the server's. run() has a
 * statement rewritten for the kinds of the values bound to it, sends the resulting statements
 * through exec() and decodes the binary rows. exec() and execScript() pass the server's answer to
 * checked(), which either hands over an owned result or throws a DatabaseError, with an Oracle
 * code where one is known. A connection made by connect() is ended by disconnect(). Text travels
 * as UTF-8 both ways, and checkUsable() refuses a connection set to another encoding.
 */
#include "platform/db/PgConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PgWait.h"
#include "platform/db/Secrets.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/PgRewrite.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtEndian>

#include <libpq-fe.h>

#include <cmath>
#include <cstring>

namespace dbdetail::pg {

void ResultDeleter::operator()(PGresult *r) const
{
    PQclear(r);
}

namespace {

// Type OIDs of the built-in types read in binary form.
enum : Oid {
    // PostgreSQL keeps these numbers fixed for its built-in types, so decode() can switch on them
    // without asking the server.
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
    kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043,
    kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kVoid = 2278,
};

// Oracle's code for the server's condition, where the host's messages know one.
QString oracleCode(const QString &state, const QString &message)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("22012"), QStringLiteral("ORA-01476")}, {QStringLiteral("21000"), QStringLiteral("ORA-01427")},
        {QStringLiteral("23505"), QStringLiteral("ORA-00001")}, {QStringLiteral("23502"), QStringLiteral("ORA-01400")},
        {QStringLiteral("23503"), QStringLiteral("ORA-02291")}, {QStringLiteral("42P01"), QStringLiteral("ORA-00942")},
        {QStringLiteral("42703"), QStringLiteral("ORA-00904")}, {QStringLiteral("55P03"), QStringLiteral("ORA-00054")},
        {QStringLiteral("22001"), QStringLiteral("ORA-12899")}, {QStringLiteral("42501"), QStringLiteral("ORA-01031")},
        {QStringLiteral("22007"), QStringLiteral("ORA-01861")}, {QStringLiteral("22008"), QStringLiteral("ORA-01847")},
    };
    // 22P02 covers bad input text for many types; only the numeric case corresponds to Oracle's
    // invalid number.
    if (state == u"22P02" && message.contains(QLatin1String("numeric")))
        return QStringLiteral("ORA-01722");
    // Every condition of class 08 is a connection exception, so the class is tested instead of
    // single codes.
    if (state.startsWith(QLatin1String("08")))
        return QStringLiteral("ORA-03113");
    // An empty string when the condition is not in the table; errorOf() then leaves the message
    // without a code.
    return codes.value(state);
}

// Connection exceptions, insufficient resources, operator intervention,
// system and internal errors are the server's or the connection's; every
// other condition is the statement's. No condition at all is libpq's own
// failure (the connection lost, a command still in progress).
DatabaseError::Fault faultOf(PGconn *conn, const QString &state)
{
    static const QStringList failures = {QStringLiteral("08"), QStringLiteral("53"), QStringLiteral("57"),
                                         QStringLiteral("58"), QStringLiteral("XX")};
    // The first two characters of an SQLSTATE are its class: 23505 (duplicate key) has class 23
    // and is the statement's fault, 53100 (disk full) has class 53 and is the connection's.
    if (state.size() != 5 || PQstatus(conn) == CONNECTION_BAD || failures.contains(state.left(2)))
        return DatabaseError::Fault::Connection;
    return DatabaseError::Fault::Statement;
}

// Takes the message from the result, then from the connection, then a fixed text, so it is never
// empty. A null res is allowed and has no SQLSTATE, which makes faultOf() blame the connection.
DatabaseError errorOf(PGconn *conn, const PGresult *res)
{
    QString message;
    QString state;
    if (res) {
        message = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("PostgreSQL: no result (out of memory?)");
    // A message that already carries an Oracle code keeps it. Others get one in front where it is
    // known: SQLSTATE 22012 gives "ORA-01476: division by zero".
    if (!message.startsWith(QLatin1String("ORA-")) && !message.startsWith(QLatin1String("PLS-"))) {
        const QString code = oracleCode(state, message);
        if (!code.isEmpty())
            message = code + QStringLiteral(": ") + message;
    }
    return DatabaseError(message, faultOf(conn, state));
}

Result checked(PGconn *conn, PGresult *res)
{
    // Ownership is taken before the status is looked at, so the result is freed on the throwing
    // path as well; errorOf() has read what it needs from it by then.
    Result r(res);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw errorOf(conn, res);
    return r;
}

// The text of a numeric in binary form: int16 ndigits, int16 weight,
// uint16 sign, uint16 dscale, then base-10000 digits.
QVariant numericValue(const char *p, int len)
{
    // The four header fields take 8 bytes; they must be there before any of them is read.
    if (len < 8)
        throw DatabaseError(QStringLiteral("Malformed numeric value from the server"));
    const int ndigits = qFromBigEndian<qint16>(p);
    const int weight = qFromBigEndian<qint16>(p + 2);
    const quint16 sign = qFromBigEndian<quint16>(p + 4);
    const int dscale = qFromBigEndian<quint16>(p + 6);
    // Sign 0xC000 marks NaN, which has no digits to read.
    if (sign == 0xC000)
        return QVariant(std::nan(""));
    // Each digit takes two bytes; this keeps the loop below within the value.
    if (len < 8 + 2 * ndigits)
        throw DatabaseError(QStringLiteral("Malformed numeric value from the server"));
    const bool negative = sign == 0x4000;
    QString intPart;
    QString frac;
    // weight is the power of 10000 of the first digit, so digits 0 to weight belong before the
    // point. 12345.67 arrives as 1, 2345, 6700 with weight 1: the integer part becomes "00012345",
    // the fraction "6700", and trimming the zeros leaves "12345" and "67".
    for (int i = 0; i < ndigits; ++i) {
        const int d = qFromBigEndian<qint16>(p + 8 + 2 * i);
        const QString four = QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'));
        if (i <= weight)
            intPart += four;
        else
            frac += four;
    }
    // Digit groups between the last one given and the decimal point are zero.
    for (int i = ndigits; i <= weight; ++i)
        intPart += QStringLiteral("0000");
    // Groups between the point and the first digit given (negative weight).
    if (weight < -1)
        frac = QString(4 * (-1 - weight), QLatin1Char('0')) + frac;
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (frac.endsWith(u'0'))
        frac.chop(1);
    // Only a value of scale 0 becomes an integer: 5 gives a qint64, 5.00 (scale 2) a double. An
    // integer too long for 64 bits falls through to the double as well, with a double's precision.
    if (dscale == 0 && frac.isEmpty()) {
        bool ok = false;
        const qint64 v = intPart.toLongLong(&ok);
        if (ok)
            return QVariant(negative ? -v : v);
    }
    const QString text = (negative ? QStringLiteral("-") : QString()) + intPart
        + (frac.isEmpty() ? QString() : u'.' + frac);
    return QVariant(text.toDouble());
}

// Converts a count of microseconds since 2000-01-01 to a local date and time.
QDateTime fromMicroseconds(qint64 us, bool utc)
{
    static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // Rounds to the nearest millisecond, halves away from zero on both sides of the epoch: 1500
    // gives 2, -1500 gives -2. Plain division would cut towards zero.
    const qint64 ms = us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000);
    // Adding in UTC keeps daylight saving shifts out of the sum, so a timestamp without time zone
    // keeps its wall-clock reading. One with a time zone is moved to local time afterwards.
    QDateTime t = epoch.addMSecs(ms);
    if (utc)
        t = t.toLocalTime();
    // Wall-clock time, as the dates of the dialect are.
    return QDateTime(t.date(), t.time());
}

// Types met in results that are not built in: read as this built-in type
// (text for string types, the base type of a domain), 0 when unsupported.
struct TypeCache
{
    QHash<Oid, Oid> readAs;
};

// Finds out from pg_type how to read a type that decode() does not know. The answer is cached, the
// 0 for unsupported types included, so each type costs one query per cache.
Oid readAs(PGconn *conn, Oid oid, TypeCache &cache)
{
    const auto it = cache.readAs.constFind(oid);
    if (it != cache.readAs.constEnd())
        return *it;
    const QString row = scalar(conn, QStringLiteral("SELECT typcategory::text || ':' || typbasetype::text FROM pg_type WHERE oid = $1"),
                               {QVariant(qint64(oid))});
    Oid as = 0;
    if (row.startsWith(u'S'))
        as = kText;
    else if (const Oid base = row.section(u':', 1).toUInt(); base != 0 && base != oid)
        as = base;
    cache.readAs.insert(oid, as);
    return as;
}

// Expects a value in binary format that is not NULL; run() sorts out the NULLs beforehand. Numbers
// arrive in network byte order.
QVariant decode(PGconn *conn, Oid type, const char *p, int len, TypeCache &cache)
{
    switch (type) {
    case kVoid:
        return QVariant();   // what a procedure gives
    case kBool:
        // Booleans become 1 or 0, the same form textOf() sends them in.
        return QVariant(qint64(len > 0 && p[0] ? 1 : 0));
    case kInt2:
        return QVariant(qint64(qFromBigEndian<qint16>(p)));
    case kInt4:
        return QVariant(qint64(qFromBigEndian<qint32>(p)));
    case kOid:
        return QVariant(qint64(qFromBigEndian<quint32>(p)));
    case kInt8:
        return QVariant(qint64(qFromBigEndian<qint64>(p)));
    case kFloat4: {
        const quint32 bits = qFromBigEndian<quint32>(p);
        // The bits are put in host order as an integer first and then copied; a cast between the
        // pointer types would be undefined behaviour.
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return QVariant(double(f));
    }
    case kFloat8: {
        const quint64 bits = qFromBigEndian<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
    }
    case kNumeric:
        return numericValue(p, len);
    case kDate:
        // The server sends a date as days since 2000-01-01, negative before it. It becomes
        // midnight of that day, a date with a time like the timestamps.
        return QVariant(QDateTime(QDate(2000, 1, 1).addDays(qFromBigEndian<qint32>(p)), QTime(0, 0)));
    case kTimestamp:
        return QVariant(fromMicroseconds(qFromBigEndian<qint64>(p), false));
    case kTimestampTz:
        return QVariant(fromMicroseconds(qFromBigEndian<qint64>(p), true));
    case kBytea:
        return QVariant(QByteArray(p, len));
    case kText:
    case kVarchar:
    case kBpchar:
    case kName:
    case kChar:
    case kUnknown:
        return QVariant(QString::fromUtf8(p, len));
    default:
        break;
    }
    // The base type may be a domain itself; the recursion then follows the chain down to a type
    // the switch knows.
    if (const Oid as = readAs(conn, type, cache); as != 0)
        return decode(conn, as, p, len, cache);
    throw DatabaseError(QStringLiteral("Column type %1 is not supported").arg(type));
}

QString fieldName(const char *raw, const QString &sql, const QStringList &names)
{
    const QString n = QString::fromUtf8(raw);
    // A bare parameter is named as Query names it on every engine.
    if (n.startsWith(u'?')) {
        // "?2" becomes ":" and the second parameter name. A number outside the list falls through
        // and is treated as an ordinary name.
        bool ok = false;
        const int k = n.mid(1).toInt(&ok);
        if (ok && k >= 1 && k <= names.size())
            return u':' + names.at(k - 1);
    }
    // Unquoted names are folded by the server; Oracle gives them in upper case.
    if (sql.contains(u'"' + n + u'"'))
        return n;
    return n.toUpper();
}

// Gives one letter per value, in the order of the values: 0 for NULL, N number, D date, B bytes, T
// text. rewrite() receives this string together with the statement.
oracle::pg::ValueKinds kindsOf(const QList<QVariant> &values)
{
    oracle::pg::ValueKinds kinds;
    kinds.reserve(values.size());
    for (const QVariant &v : values) {
        if (!v.isValid() || v.isNull()) {
            kinds += '0';
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
            kinds += 'N';
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            kinds += 'D';
            break;
        case QMetaType::QByteArray:
            kinds += 'B';
            break;
        default:
            // Oracle has no empty string: '' is NULL.
            kinds += v.toString().isEmpty() ? '0' : 'T';
            break;
        }
    }
    return kinds;
}

// The parallel arrays libpq takes for bound values. values points into the buffers held by texts,
// so the object must live until the statement has been sent.
struct Params
{
    QList<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;

    explicit Params(const QList<QVariant> &params)
    {
        texts.reserve(params.size());
        for (const QVariant &v : params) {
            // An empty string is sent as NULL, in line with the '0' that kindsOf() gives it; the
            // two must agree, or the statement would be rewritten for another kind of value than
            // it gets.
            const bool isNull = !v.isValid() || v.isNull()
                || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
            const bool bytes = !isNull && v.typeId() == QMetaType::QByteArray;
            texts.append(isNull ? QByteArray() : bytes ? v.toByteArray() : textOf(v));
            values.push_back(isNull ? nullptr : texts.last().constData());
            lengths.push_back(int(texts.last().size()));
            // Bytes go in binary format with their type named, so they need no escaping.
            // Everything else goes as text with type 0, which leaves it to the server to infer the
            // type from the context.
            formats.push_back(bytes ? 1 : 0);
            types.push_back(bytes ? Oid(kBytea) : Oid(0));
        }
    }
};

// The connect timeout in force on a connection (0: none).
int connectTimeoutOf(PGconn *conn)
{
    int seconds = 0;
    PQconninfoOption *options = PQconninfo(conn);
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "connect_timeout") == 0 && o->val)
            seconds = QByteArray(o->val).trimmed().toInt();
    PQconninfoFree(options);
    // libpq waits at least 2 s.
    return seconds > 0 ? std::max(seconds, 2) : 0;
}

} // namespace

bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

PGconn *connect(const QString &uri, const QString &user, const QString &password)
{
    // These buffers are named variables because the key and value lists below hold bare pointers
    // into them until the connection is made.
    const QByteArray dbname = uri.toUtf8(), u = user.toUtf8(), pw = password.toUtf8();
    const QByteArray connectTimeout = QByteArray::number(kConnectTimeoutSeconds),
                     idle = QByteArray::number(kKeepalivesIdleSeconds),
                     interval = QByteArray::number(kKeepalivesIntervalSeconds),
                     count = QByteArray::number(kKeepalivesCount);
    // Defaults first: what the URI says comes after them and wins.
    std::vector<const char *> keys{"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"};
    std::vector<const char *> values{"1", idle.constData(), interval.constData(), count.constData()};
    // A value passed here would override the environment variable, so the default is left out when
    // that is set.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) {
        keys.push_back("connect_timeout");
        values.push_back(connectTimeout.constData());
    }
    keys.insert(keys.end(), {"dbname", "client_encoding", "fallback_application_name"});
    values.insert(values.end(), {dbname.constData(), "UTF8", "est03"});
    // Placed after dbname, so a user or password given here wins over the one in the URI.
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(u.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(pw.constData());
    }
    // libpq finds the end of both lists by the null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    // The last argument, 1, makes libpq expand the URI given as dbname into its separate settings.
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 1);
    // The whole text is masked, libpq's words too: it echoes pieces of a URI
    // it cannot read. The URI is followed by a blank, where its last value ends.
    if (!conn)
        throw DatabaseError(maskSecrets(QStringLiteral("ORA-12541: cannot reach %1 (out of memory)").arg(uri)),
                            DatabaseError::Fault::Connection);
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq returns an object for a failed connection too. The message, the timeout and the
        // server name are read from it before PQfinish() frees it.
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const int timeout = connectTimeoutOf(conn);
        // The clock also catches a wait that used up the whole timeout but ended with another
        // message.
        const bool silent = message.contains(QLatin1String("timeout expired"))
            || (timeout > 0 && clock.elapsed() >= qint64(timeout) * 1000);
        const QString server = serverName(conn);
        PQfinish(conn);
        if (silent)
            throw DatabaseError(maskSecrets(
                QStringLiteral("ORA-12170: cannot connect to %1 (no answer from the server \"%2\" to the connection "
                               "within %3 s; connect_timeout in the URI sets this wait)")
                    .arg(uri, server)
                    .arg(timeout)),
                DatabaseError::Fault::Connection);
        throw DatabaseError(maskSecrets(QStringLiteral("ORA-12541: cannot connect to %1 (%2)").arg(uri, message)),
                            DatabaseError::Fault::Connection);
    }
    // Notices (NOTICE, WARNING) are not errors; keep them off the terminal.
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    return conn;
}

void disconnect(PGconn *conn)
{
    PQfinish(conn);
}

void checkUsable(PGconn *conn)
{
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("Invalid database handle"), DatabaseError::Fault::Connection);
    // All text here is converted with toUtf8() and fromUtf8(); under another client encoding,
    // letters beyond ASCII would be garbled.
    if (PQclientEncoding(conn) != pg_char_to_encoding("UTF8"))
        throw DatabaseError(QStringLiteral("The connection must use client_encoding UTF8"),
                            DatabaseError::Fault::Connection);
}

QByteArray textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    // Unsigned types have a branch of their own because values above the signed 64-bit maximum do
    // not fit toLongLong().
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return oracle::text::plainNumber(v.toDouble()).toLatin1();
    case QMetaType::QDate:
        // Year-first dates are read the same under every DateStyle of the session: 5 March 2024
        // goes out as 2024-03-05.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

Result exec(PGconn *conn, const QString &sql, const QList<QVariant> &params, bool binaryRows)
{
    const Params p(params);
    const QByteArray text = sql.toUtf8();
    return checked(conn, answer(conn, [&] {
                       return PQsendQueryParams(conn, text.constData(), int(params.size()), p.types.data(),
                                                p.values.data(), p.lengths.data(), p.formats.data(), binaryRows ? 1 : 0);
                   }));
}

// Uses the simple query protocol, which takes several statements in one text but no bound values;
// run() needs that for its two-part rollback.
void execScript(PGconn *conn, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    checked(conn, answer(conn, [&] { return PQsendQuery(conn, text.constData()); }));
}

// Gives the first column of the first row; no row, no column and NULL all give a null string.
QString scalar(PGconn *conn, const QString &sql, const QList<QVariant> &params)
{
    const Result r = exec(conn, sql, params);
    if (PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1 || PQgetisnull(r.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

// With keepRows set, fields and rows must point to lists; changes may be null. The lists end up
// with the last statement that returned columns, and changes is written only when everything
// succeeded.
void run(PGconn *conn, const QString &positionalSql, const QStringList &paramNames, const QList<QVariant> &values,
         bool keepRows, QStringList *fields, QList<QVariantList> *rows, int *changes)
{
    const oracle::pg::Rewritten rw = oracle::pg::rewrite(positionalSql, kindsOf(values));
    TypeCache types;
    int changed = 0;

    // A block runs as one unit: in a transaction of its own, or in a
    // savepoint of the caller's transaction.
    const bool unit = rw.block;
    // Asked before anything is sent: on an idle connection BEGIN opens a transaction that is this
    // function's to end. Inside the caller's transaction a COMMIT would end the caller's work too,
    // hence the savepoint.
    const bool ownTransaction = unit && PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (unit)
        execScript(conn, ownTransaction ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT est03_block"));
    // The BEGIN or SAVEPOINT stands before the try: if it fails, there is nothing to undo.
    try {
        for (const oracle::pg::Statement &st : rw.statements) {
            QList<QVariant> params;
            params.reserve(st.sources.size());
            // A source of 0 or more is an index into the caller's values. Negative ones count
            // through the binds of the rewriting: -1 is bind 0, -2 is bind 1. An index past the
            // end gives an invalid QVariant, which is sent as NULL.
            for (const int s : st.sources)
                params.append(s >= 0 ? values.value(s) : rw.binds.value(-s - 1));
            const Result r = exec(conn, st.sql, params, true);
            const int cols = PQnfields(r.get());
            if (keepRows && cols > 0 && PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
                // Rows of an earlier statement are dropped here; a later statement without columns
                // leaves them in place.
                fields->clear();
                rows->clear();
                for (int c = 0; c < cols; ++c)
                    fields->append(fieldName(PQfname(r.get(), c), positionalSql, paramNames));
                const int n = PQntuples(r.get());
                rows->reserve(n);
                for (int i = 0; i < n; ++i) {
                    QVariantList row;
                    row.reserve(cols);
                    for (int c = 0; c < cols; ++c) {
                        if (PQgetisnull(r.get(), i, c))
                            row.append(QVariant());
                        else
                            row.append(decode(conn, PQftype(r.get(), c), PQgetvalue(r.get(), i, c),
                                              PQgetlength(r.get(), i, c), types));
                    }
                    rows->append(std::move(row));
                }
            }
            const QByteArray status = PQcmdStatus(r.get());
            // The command tag decides, because PQcmdTuples() also reports a count for SELECT.
            // "UPDATE 3" adds 3 to the total.
            if (status.startsWith("INSERT") || status.startsWith("UPDATE") || status.startsWith("DELETE")
                || status.startsWith("MERGE"))
                changed += QByteArray(PQcmdTuples(r.get())).toInt();
        }
    } catch (...) {
        if (unit) {
            try {
                // ROLLBACK TO undoes the work but keeps the savepoint itself, so it is released as
                // well; otherwise one would stay behind in the caller's transaction for each
                // failed block.
                execScript(conn, ownTransaction ? QStringLiteral("ROLLBACK")
                                                : QStringLiteral("ROLLBACK TO SAVEPOINT est03_block; "
                                                                 "RELEASE SAVEPOINT est03_block"));
            } catch (...) {
                // The first error is the one to report.
            }
        }
        // Rows may already be filled when a later statement or a value fails to decode; the caller
        // gets none of them.
        if (keepRows) {
            fields->clear();
            rows->clear();
        }
        throw;
    }
    // Outside the try, because a COMMIT that fails, on a deferred constraint for instance, has
    // already made the server roll back.
    if (unit)
        execScript(conn, ownTransaction ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT est03_block"));
    if (changes)
        *changes = changed;
}

} // namespace dbdetail::pg
