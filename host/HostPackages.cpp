// The host's PL/SQL packages, as SQLite functions of one connection.

#include "host/HostConnection.h"
#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"

#include "platform/db/oracle/Oracle.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Per-connection objects: Oracle keeps these rows per session (global
// temporary tables), so does each connection here.
const char *const kSessionObjects = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS NUVRA__CLAUSULA_IN (
  CHAVE    INTEGER NOT NULL,
  NUMERO   NUMERIC,
  DATA     REAL,
  CARACTER TEXT
);
CREATE INDEX IF NOT EXISTS temp.NUVRA__CLAUSULA_IN_I1 ON NUVRA__CLAUSULA_IN (CHAVE);
CREATE TEMP TRIGGER IF NOT EXISTS NUVRA__CLAUSULA_IN_CONVERTE AFTER INSERT ON NUVRA__CLAUSULA_IN
BEGIN
  SELECT RAISE(ABORT, 'ORA-01722: invalid number')
   WHERE typeof(NEW.NUMERO) NOT IN ('integer', 'real', 'null');
  UPDATE NUVRA__CLAUSULA_IN SET DATA = HOST_TEXTO_PARA_DATA(NEW.DATA)
   WHERE rowid = NEW.rowid AND typeof(NEW.DATA) = 'text';
  UPDATE NUVRA__CLAUSULA_IN SET CARACTER = NULL
   WHERE rowid = NEW.rowid AND NEW.CARACTER = '';
END;

CREATE TEMP TABLE IF NOT EXISTS NUVRA__NUVRA_SESSION (
  NAME    TEXT,
  C_VALUE TEXT,
  N_VALUE NUMERIC
);

CREATE TEMP TABLE IF NOT EXISTS NUVRA_FIS__INCONSISTENCIA_PENDENTE (
  CODIGO_EMPRESA INTEGER,
  DATA           DATE,
  CHAVE          INTEGER,
  ESPECIE        TEXT,
  DOCUMENTO      TEXT,
  DESCRICAO_ERRO TEXT
);
)SQL";

// Values read from the persistent tables, valid while nothing has been
// written on this connection or by another one since they were read.
struct LookupCache
{
    // The connection's change count is never negative, so -1 cannot match it and the first call to
    // fresh() records the real counters.
    qint64 changes = -1;
    unsigned int dataVersion = 0;
    // Three states: a key that is not in the hash has not been looked up, nullopt means looked up
    // and nothing found, and a text is the value. Keeping the misses saves a query for each
    // repeated unknown key.
    QHash<QString, std::optional<QString>> values;

    // Empties the cache when either counter has moved and remembers the new ones. The callers
    // ignore the result and rely on the clearing, so it must run before each lookup. It also has
    // to come before find(), because clearing the hash invalidates iterators into it.
    bool fresh(sqlite3 *db)
    {
        unsigned int v = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
        // Counts the rows changed through this connection, including those not yet committed,
        // while the data version above notices commits by other connections. Writes to TEMP tables
        // count as well; they only cost an extra read of the cached values.
        const qint64 c = sqlite3_total_changes64(db);
        if (c != changes || v != dataVersion) {
            values.clear();
            changes = c;
            dataVersion = v;
            return false;
        }
        return true;
    }
};

// State of one SQLite connection, shared by all functions registered on it. It is created by
// installPackages and lives until SQLite has released the last of those functions, so a handler
// can use it without further checks.
struct Session
{
    // Not owned: the session ends with the connection, never the other way round. It is also the
    // key of this session's entry in registry().
    sqlite3 *db = nullptr;
    // PKG_NUVRA: the session's current company (NULL until set).
    std::optional<qint64> empresa;
    bool nlsSet = false;
    // Upper-case names, added by oraSetRole after its password check and kept until the connection
    // closes.
    QSet<QString> roles;
    LookupCache masks;        // company -> traceability mask
    LookupCache references;   // order id -> customer reference
    LookupCache rights;       // user|company -> "1"
};

// Guards registry(), which connections on different threads share. It is allocated and never freed
// for the same reason as the registry: a connection closing during program exit still locks it.
QMutex &registryMutex()
{
    static auto *m = new QMutex;
    return *m;
}
// Never destroyed: connections may close during program exit.
QHash<sqlite3 *, std::weak_ptr<Session>> &registry()
{
    // Weak references: being listed here must not keep a session alive, or the last function
    // released would never be the last owner and the session would outlive its connection.
    static auto *h = new QHash<sqlite3 *, std::weak_ptr<Session>>;
    return *h;
}

// Each registered function holds its own reference to the session; the last
// one released (connection closed) frees it.
void releaseSession(void *p)
{
    auto *ref = static_cast<std::shared_ptr<Session> *>(p);
    // A count of one means this is the last registered function to go, so the registry entry goes
    // with it. Earlier releases only drop their own reference.
    if (ref->use_count() == 1) {
        QMutexLocker lock(&registryMutex());
        auto it = registry().find((*ref)->db);
        // Only this session's entry: the address may already serve a new connection.
        if (it != registry().end() && !it->owner_before(*ref) && !ref->owner_before(*it))
            registry().erase(it);
    }
    delete ref;
}

// The user data is the heap-allocated shared_ptr that installPackages passed at registration. It
// exists as long as the function is registered, so the reference is valid for the duration of the
// call.
Session &session(sqlite3_context *ctx)
{
    return **static_cast<std::shared_ptr<Session> *>(sqlite3_user_data(ctx));
}

// Text of an argument whatever its SQLite type; NULL gives an empty string, so callers that must
// tell NULL from '' have to look at the type themselves.
QString argText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oracle::numberText(sqlite3_value_double(v));
    default: {
        // The text is fetched before the byte count on purpose: fetching may convert the value to
        // UTF-8, and sqlite3_value_bytes then gives the length of the converted form.
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
    }
    }
}

// A whole number argument (numbers and numeric texts); nullopt for NULL.
// Raises ORA-01722 through `ok` = false for anything else.
std::optional<qint64> argInteger(sqlite3_value *v, bool *ok)
{
    *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    // Fractions are cut towards zero, not rounded: 12.9 becomes 12 and -12.9 becomes -12. Infinite
    // values leave the switch and are reported as invalid.
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (std::isfinite(d))
            return qint64(std::trunc(d));
        break;
    }
    // Texts are trimmed first, and a blank one counts as NULL, as in Oracle. The decimal sign is a
    // point whatever the locale: "12.7" becomes 12, while "12,7" is an invalid number.
    default: {
        const QString t = argText(v).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool good = false;
        const double d = t.toDouble(&good);
        if (good && std::isfinite(d))
            return qint64(std::trunc(d));
        break;
    }
    }
    *ok = false;
    return std::nullopt;
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);   // Oracle's '' is NULL
        return;
    }
    const QByteArray u = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; they belong to a local array that is
    // gone when this function returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Makes the calling SQL statement fail with this text. SQLite copies the message, so the local
// array may go. The handlers turn a DatabaseError into such a result, because a C++ exception must
// not travel through SQLite's C code.
void resultError(sqlite3_context *ctx, const QString &text)
{
    const QByteArray u = text.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

const char *kInvalidNumber = "ORA-01722: invalid number";

// ---- NUVRA.PKG_NUVRA -------------------------------------------------------

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool ok = false;
    // NULL or a blank text is a valid argument and clears the current company; only a text that is
    // not a number is an error.
    const auto code = argInteger(argv[0], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    // Reached only with a valid argument, so a refused call leaves the former company in place.
    session(ctx).empresa = code;
    sqlite3_result_null(ctx);
}

// Gives NULL until SET_EMPRESA has run on the same connection; another connection's company is not
// visible here.
void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const Session &s = session(ctx);
    if (s.empresa)
        sqlite3_result_int64(ctx, *s.empresa);
    else
        sqlite3_result_null(ctx);
}

void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Dates travel as day counts and are shown by the client; the session
    // only records that its date conventions were asked for.
    session(ctx).nlsSet = true;
    sqlite3_result_null(ctx);
}

// ---- NUVRA.PKG_ERRO --------------------------------------------------------

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL in, NULL out: argText would turn it into an empty string and have a message looked up
    // for an error that did not happen.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, HostDatabase::errorMessage(argText(argv[0])));
}

// ---- NUVRA -----------------------------------------------------------------

void permissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool ok = false;
    const auto code = argInteger(argv[0], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    // Without a company the answer is 0 rather than NULL, so a query can compare the result with 0
    // or 1 without handling a third case.
    if (!code) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    Session &s = session(ctx);
    try {
        const QString user = oracle::user(s.db).toUpper();
        // The user is part of the key, so a login under another name on the same connection does
        // not get the former user's answers. User USER1 and company 3 give "USER1|3".
        const QString key = user + QLatin1Char('|') + QString::number(*code);
        s.rights.fresh(s.db);
        auto it = s.rights.values.find(key);
        if (it == s.rights.values.end()) {
            sql::Statement st(s.db, "SELECT 1 FROM NUVRA__USUARIO_EMPRESA WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2");
            st.bind(1, user);
            st.bind(2, *code);
            // A refusal is cached too, as nullopt. A right granted later is still noticed, because
            // the write moves one of the counters fresh() compares.
            it = s.rights.values.insert(key, st.step() ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
        }
        sqlite3_result_int(ctx, it->has_value() ? 1 : 0);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// Keeps only the ASCII digits, in their order: "12.345-6" gives "123456". Leading zeros stay,
// since the result is text, and an argument without digits gives NULL through resultText.
void soNumero(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString text = argText(argv[0]);
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    resultText(ctx, digits);
}

// ---- NUVRA_PCP -------------------------------------------------------------

void numeroReferenciaCliente(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool ok = false;
    const auto id = argInteger(argv[0], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    // No order means no reference; NULL is returned without a query.
    if (!id) {
        sqlite3_result_null(ctx);
        return;
    }
    Session &s = session(ctx);
    try {
        const QString key = QString::number(*id);
        s.references.fresh(s.db);
        auto it = s.references.values.find(key);
        if (it == s.references.values.end()) {
            sql::Statement st(s.db, "SELECT NUMERO_REFERENCIA_CLIENTE FROM NUVRA_VEN__ORDEM_VENDA WHERE ID_ORDEM_VENDA = ?1");
            st.bind(1, *id);
            // Stays empty both when the order does not exist and when its reference is NULL; the
            // caller gets NULL in either case.
            std::optional<QString> v;
            if (st.step() && !st.columnIsNull(0))
                v = st.columnText(0);
            it = s.references.values.insert(key, v);
        }
        if (it->has_value())
            resultText(ctx, **it);
        else
            sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// Fills the '9' places of the company's mask with the code's characters, left
// to right; other mask characters are kept. Characters beyond the mask are
// appended; literals after the last filled place are dropped.
QString applyMask(const QString &mask, const QString &code)
{
    // With the mask "99.999/99", the code "12345" becomes "12.345": the '/' is waiting when the
    // code runs out and is dropped. The code "12345678" becomes "12.345/678", its last digit
    // appended after the mask.
    QString out;
    int next = 0;
    // Literals wait here until another code character follows them, which keeps a short code from
    // ending in a separator.
    QString pendingLiterals;
    for (const QChar m : mask) {
        if (m == QLatin1Char('9')) {
            if (next >= code.size())
                break;
            out += pendingLiterals;
            pendingLiterals.clear();
            out += code.at(next++);
        } else {
            pendingLiterals += m;
        }
    }
    // Appends what the mask had no place for, or nothing when the code is used up. A mask without
    // any '9' therefore returns the code unchanged, as its literals never leave pendingLiterals.
    out += code.mid(next);
    return out;
}

void reformataCodRastreabilidade(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString code = argText(argv[1]);
    // Tested before the company, so an empty code gives NULL even when the company argument is not
    // a number.
    if (code.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const auto company = argInteger(argv[0], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    // The mask belongs to a company; without one the code is returned as it came instead of
    // failing.
    if (!company) {
        resultText(ctx, code);
        return;
    }
    Session &s = session(ctx);
    try {
        const QString key = QString::number(*company);
        s.masks.fresh(s.db);
        auto it = s.masks.values.find(key);
        if (it == s.masks.values.end()) {
            sql::Statement st(s.db, "SELECT MASCARA_RASTREABILIDADE FROM NUVRA_PCP__PARAMETROS WHERE CODIGO_EMPRESA = ?1");
            st.bind(1, *company);
            std::optional<QString> v;
            if (st.step() && !st.columnIsNull(0))
                v = st.columnText(0);
            it = s.masks.values.insert(key, v);
        }
        // A company without a parameter row or with a NULL mask also gets its code back
        // unformatted.
        resultText(ctx, it->has_value() ? applyMask(**it, code) : code);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// Printed label of a separation lot. Format letters, each run one field:
// DD day, MM month, AA or AAAA year (of the lot date), P... product code and
// S... lot sequence, zero-padded to the run's length; anything else is kept.
QString formatLotLabel(const QDate &date, const QString &product, qint64 sequence, const QString &format)
{
    // For 2024-03-07, product "45", sequence 12 and the format "AAMMDD-PPPP-SSS" the result is
    // "240307-0045-012". The format is read run by run, and a run is a stretch of the same
    // character; the letters count only in upper case.
    QString out;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        int n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        // Pads but never cuts: product "12345" in a PPPP field stays "12345" and makes the label
        // longer, so that two products cannot end up with the same shortened code.
        const auto padded = [n](const QString &v) { return v.size() >= n ? v : QString(n - v.size(), QLatin1Char('0')) + v; };
        switch (c.unicode()) {
        // Day and month have two digits whatever the length of the run; "D" and "DD" both give
        // "07".
        case 'D':
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            break;
        case 'M':
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            break;
        // Four or more letters give the full year; one to three give its last two digits, with a
        // leading zero: 2005 becomes "05".
        case 'A':
            out += n >= 4 ? QString::number(date.year()) : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            break;
        case 'P':
            out += padded(product);
            break;
        case 'S':
            out += padded(QString::number(sequence));
            break;
        // Copies the whole run, so repeated separators keep their number.
        default:
            out += QString(n, c);
            break;
        }
        // Moves past the whole run. n is at least 1, so the loop ends for any format.
        i += n;
    }
    return out;
}

void etiquetaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A missing date, product or sequence gives NULL; a missing format does not, because it has a
    // default further down.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The numeric type is asked for, so a text that looks like a number is accepted as a day
    // count, while a date text such as "07/03/2024" is refused with ORA-01722.
    const int t = sqlite3_value_numeric_type(argv[0]);
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    // Only the date is kept; a time of day in the fraction does not affect the label.
    const QDate date = oracle::fromDayCount(sqlite3_value_double(argv[0])).date();
    bool ok = false;
    const auto sequence = argInteger(argv[2], &ok);
    if (!ok || !date.isValid()) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    QString format = argText(argv[3]);
    // The format used when the argument is NULL or empty; its fields are explained at
    // formatLotLabel.
    if (format.isEmpty())
        format = QStringLiteral("AAMMDD-PPPP-SSS");
    resultText(ctx, formatLotLabel(date, argText(argv[1]), *sequence, format));
}

// ---- NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL ---------------------------------

// Host side of the online accounting check: notes an inconsistency of this
// session; grava_inconsistencia publishes the notes, zera_inconsistencia
// forgets them.
void registraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Works on the connection that is running the calling statement, because the TEMP table with
    // the pending notes is visible only there.
    sqlite3 *db = session(ctx).db;
    try {
        sql::Statement st(db, "INSERT INTO temp.NUVRA_FIS__INCONSISTENCIA_PENDENTE "
                              "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (int i = 0; i < 6; ++i) {
            // Binds each argument with the type it came with, so a day count stays a number and
            // NULL stays NULL. Parameters count from 1, arguments from 0; the order of the
            // arguments is that of the column list.
            const int rc = sqlite3_bind_value(st.handle(), i + 1, argv[i]);
            if (rc != SQLITE_OK)
                sql::fail(db, rc);
        }
        st.step();
        sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3 *db = session(ctx).db;
    try {
        // Copies the notes in the order they were made and leaves them pending: a second call
        // would publish them again, and verificaInconsistencia goes on refusing until
        // zeraInconsistencia has run. The main. and temp. prefixes name the shared table and the
        // session's own one. The rows belong to the caller's transaction, if one is open.
        sql::exec(db, "INSERT INTO main.NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                      "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                      "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                      "FROM temp.NUVRA_FIS__INCONSISTENCIA_PENDENTE ORDER BY rowid");
        sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3 *db = session(ctx).db;
    try {
        // Clears only this connection's notes; rows already published to the persistent table
        // stay.
        sql::exec(db, "DELETE FROM temp.NUVRA_FIS__INCONSISTENCIA_PENDENTE");
        sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// The online accounting check of the host: refuses to go on while the
// session has pending inconsistencies (the client shows their list).
void verificaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3 *db = session(ctx).db;
    try {
        sql::Statement st(db, "SELECT COUNT(*) FROM temp.NUVRA_FIS__INCONSISTENCIA_PENDENTE");
        // The result of step() is not tested, since COUNT(*) without grouping gives exactly one
        // row, even for an empty table.
        st.step();
        if (st.columnInt(0) > 0) {
            // The failure of the SQL statement is the refusal itself: it stops the caller's work,
            // and the ORA-20900 code and the CTB_ONLINE mark are part of the text it receives.
            resultError(ctx, QStringLiteral("ORA-20900: CTB_ONLINE - Existem %1 inconsistência(s) na contabilização on-line")
                                 .arg(st.columnInt(0)));
            return;
        }
        sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// ---- roles and helpers -----------------------------------------------------

void oraSetRole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &s = session(ctx);
    // Blanks around the role are dropped and its case ignored; the password on the next line is
    // taken exactly as given.
    const QString role = argText(argv[0]).trimmed().toUpper();
    const QString password = argText(argv[1]);
    try {
        // The role is checked first, so that an unknown one gets its own ORA code instead of a
        // password error.
        if (role.isEmpty() || !HostDatabase::roleExists(s.db, role)) {
            resultError(ctx, QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
            return;
        }
        if (!HostDatabase::checkRolePassword(s.db, role, password)) {
            resultError(ctx, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
            return;
        }
        // A set, so enabling the same role twice changes nothing. A failed attempt leaves the
        // roles enabled earlier as they were.
        s.roles.insert(role);
        sqlite3_result_null(ctx);
    } catch (const DatabaseError &e) {
        resultError(ctx, e.message());
    }
}

// Turns a date text into a day count and passes everything else through unchanged, so NULL and
// values that are already day counts can go through it too. The insert trigger of
// NUVRA__CLAUSULA_IN uses it for dates given as text: '02/01/1900' is stored as 3.
void textoParaData(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString text = argText(argv[0]);
    // A blank text is NULL, as in Oracle, and not a malformed date.
    if (text.trimmed().isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    double days = 0;
    if (!HostDatabase::parseDateText(text, &days)) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    sqlite3_result_double(ctx, days);
}

// One row per SQL function; installPackages walks the table, so adding a function takes a handler
// and a row in kFunctions.
struct FunctionDef
{
    const char *name;
    int nArg;
    // Lets SQLite reuse a result for equal arguments within a statement. It must stay false for a
    // function that writes or that reads the session or a table, as its result can change between
    // two calls.
    bool deterministic;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// The argument count is the number of argv entries the handler reads. SQLite rejects calls with
// any other count before the handler runs, which is why the handlers index argv without checking
// argc; keep the two in step.
const FunctionDef kFunctions[] = {
    {"NUVRA__PKG_NUVRA__SET_EMPRESA", 1, false, setEmpresa},
    {"NUVRA__PKG_NUVRA__GET_EMPRESA", 0, false, getEmpresa},
    {"NUVRA__SET_NLS_PARAMETERS", 0, false, setNlsParameters},
    {"NUVRA__PKG_ERRO__MENSAGEM_ERRO", 1, true, mensagemErro},
    {"NUVRA__PERMISSAO_EMPRESA", 1, false, permissaoEmpresa},
    {"NUVRA__SO_NUMERO", 1, true, soNumero},
    {"NUVRA_PCP__NUMERO_REFERENCIA_CLIENTE", 1, false, numeroReferenciaCliente},
    {"NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE", 2, false, reformataCodRastreabilidade},
    {"NUVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE", 4, true, etiquetaLote},
    {"NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__REGISTRA_INCONSISTENCIA", 6, false, registraInconsistencia},
    {"NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0, false, gravaInconsistencia},
    {"NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, false, zeraInconsistencia},
    {"NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__VERIFICA_INCONSISTENCIA", 0, false, verificaInconsistencia},
    {"ORA_SET_ROLE", 2, false, oraSetRole},
    {"HOST_TEXTO_PARA_DATA", 1, true, textoParaData},
};

// Entry point run by SQLite for every new connection; an error fails the open.
int installOnOpen(sqlite3 *db, char **error, const sqlite3_api_routines *)
{
    // SQLite calls this from C code, so no exception may leave it; a DatabaseError becomes an
    // error code and a message.
    try {
        // Another process may be writing while the connection opens: its
        // objects wait for the write as HostConnection's connections do, and
        // the connection is handed over without a busy handler, as it came.
        sqlite3_busy_timeout(db, HostConnection::Options().busyTimeoutMs);
        // The guard resets the timeout on the normal path and when installPackages throws.
        const auto handOver = qScopeGuard([db] { sqlite3_busy_timeout(db, 0); });
        HostDatabase::installPackages(db);
        return SQLITE_OK;
    } catch (const DatabaseError &e) {
        // SQLite frees this message with sqlite3_free, so it has to come from sqlite3_mprintf and
        // not from a C++ allocation.
        if (error)
            *error = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    }
}

// Gives null when the connection has no entry or its session has already ended. A live result is a
// shared reference, so the session cannot vanish while the caller holds it.
std::shared_ptr<Session> sessionOf(sqlite3 *db)
{
    QMutexLocker lock(&registryMutex());
    return registry().value(db).lock();
}

} // namespace

namespace HostDatabase {

QStringList schemas()
{
    return {QStringLiteral("NUVRA"),     QStringLiteral("NUVRA_FIS"), QStringLiteral("NUVRA_MAT"),
            QStringLiteral("NUVRA_VEN"), QStringLiteral("NUVRA_PCP"), QStringLiteral("NUVRA_PEC")};
}

// Installs the dialect, the functions and the TEMP objects on one connection. The functions are
// registered once per connection; the other steps run on each call.
void installPackages(sqlite3 *db)
{
    if (!db)
        throw DatabaseError(QStringLiteral("No database connection"));
    oracle::addSchemas(schemas());
    oracle::install(db);
    // An existing session shows that the functions are in place. Registering them again would
    // attach a new session and lose the current company, the enabled roles and the caches.
    if (!sessionOf(db)) {
        auto s = std::make_shared<Session>();
        s->db = db;
        for (const FunctionDef &f : kFunctions) {
            // Each function gets a shared_ptr of its own on the heap, because SQLite calls
            // releaseSession once per registration and that call deletes the pointer it is given.
            auto *ref = new std::shared_ptr<Session>(s);
            const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
            const int rc = sqlite3_create_function_v2(db, f.name, f.nArg, flags, ref, f.fn, nullptr, nullptr,
                                                      releaseSession);
            if (rc != SQLITE_OK)
                sql::fail(db, rc);   // SQLite already released `ref`
        }
        // The session is listed only after every function has been registered, so a failure
        // halfway leaves no entry and a later call starts over. The registry keeps a weak
        // reference; the functions are the owners once `s` goes out of scope.
        QMutexLocker lock(&registryMutex());
        registry().insert(db, s);
    }
    // Runs on repeated calls too and changes nothing when the objects exist. By now
    // HOST_TEXTO_PARA_DATA is registered, which the trigger on NUVRA__CLAUSULA_IN needs as soon as
    // a row is inserted.
    sql::exec(db, kSessionObjects);
}

void installPackagesOnEveryConnection()
{
    // SQLite keeps one registration per entry point.
    const int rc = sqlite3_auto_extension(reinterpret_cast<void (*)()>(installOnOpen));
    // There is no connection whose message could be read here, so the text comes from the result
    // code alone.
    if (rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace HostDatabase
