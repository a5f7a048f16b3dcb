// est03-sql: runs one Oracle-dialect statement through the database layer on a
// SQLite database file and prints the rows as tab-separated text.
//
//   est03-sql [--now "dd/mm/yyyy hh:mm:ss"] [--user NAME] DBFILE 'STATEMENT' [NAME=VALUE ...]
//
// NAME=VALUE binds a number when VALUE reads as one, else a text. A type can
// be forced: NAME:text=VALUE, NAME:number=VALUE, NAME:date=dd/mm/yyyy[ hh:mm[:ss]],
// NAME:null (SQL NULL).
// The file is opened as the demo host opens it: the host packages and the
// connection's own tables (IN-list, session) installed, logged in as --user
// (default: the demo user DEMO).
// With --statement NAME the statement is the report's statement of that name
// (Q_Linha, qryLinhaAbate ...) run as a report run prepares it: every
// switchable block off, then each block named by --on switched on, then the
// values bound.
//
//   est03-sql DBFILE --statement Q_Linha --on P_ORDER_CODIGO --on P_LINHA P_LINHA=12 ...
//
// --db FILE|postgresql://... names the database instead of the DBFILE
// argument; a postgresql:// URI (libpq) runs the statement on that server.
//
// Output: a header line with the column names, then one line per row; numbers
// in their shortest plain form ("2", "3.5", "-0.25"), texts as they are, NULL
// as an empty field. A failing statement prints the server's message on
// stderr and exits with 1; a usage error, or a database file that does not
// exist (it is never created), exits with 2.

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"
#include "platform/db/Secrets.h"
#include "platform/db/ValueText.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"
#include "platform/system/SystemCause.h"
#include "data/SqlSwitches.h"
#include "host/DemoData.h"
#include "host/HostConnection.h"
#include "report/estoque_geral/Statements.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>


#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

struct Binding
{
    QString name;
    QVariant value;
};

struct Options
{
    QString databaseFile;
    QString statement;
    QList<Binding> bindings;
    QDateTime now;          // invalid: the real clock
    QString user = QLatin1String(DemoData::kDemoUser);
    QString statementName;  // a report statement instead of statement text
    QStringList on;         // its blocks to switch on
    bool script = false;    // run every statement of the text, not only the first
};

// Standard error, with no secret of a connection text in what it prints
// (a URI among the arguments may come back in any message).
class MaskedStderr : public QIODevice
{
public:
    MaskedStderr() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const QByteArray text = dbdetail::maskSecrets(QString::fromUtf8(data, size)).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
        return size;
    }
};

QTextStream &err()
{
    static MaskedStderr device;
    static QTextStream s(&device);
    return s;
}

void usage(QTextStream &to = err())
{
    to << "usage: est03-sql [--now \"dd/mm/yyyy hh:mm:ss\"] [--user NAME (default DEMO)] (DBFILE | --db FILE|postgresql://...) 'STATEMENT' "
          "[NAME=VALUE | NAME:text=VALUE | NAME:number=VALUE | NAME:date=dd/mm/yyyy | NAME:null ...]\n"
          "       est03-sql [--now ...] [--user NAME] DBFILE --statement NAME [--on BLOCK ...] [NAME=VALUE ...]\n"
          "A text of several ';'-separated statements runs its first one only; --script runs them all, in order,\n"
          "each statement taking the values of the parameters it names.\n";
    to.flush();
}

std::optional<QDateTime> parseDateArg(const QString &text)
{
    for (const char *fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// NAME=VALUE, NAME:type=VALUE or NAME:null.
std::optional<Binding> parseBinding(const QString &arg, QString &error)
{
    const qsizetype eq = arg.indexOf(u'=');
    const QString left = eq < 0 ? arg : arg.left(eq);
    const QString text = eq < 0 ? QString() : arg.mid(eq + 1);
    const qsizetype colon = left.indexOf(u':');
    const QString name = colon < 0 ? left : left.left(colon);
    const QString type = colon < 0 ? QString() : left.mid(colon + 1).toLower();
    if (name.isEmpty()) {
        error = QStringLiteral("missing parameter name in '%1'").arg(arg);
        return std::nullopt;
    }
    if (type == u"null")
        return Binding{name, QVariant()};
    if (eq < 0) {
        error = QStringLiteral("missing '=' in '%1'").arg(arg);
        return std::nullopt;
    }
    if (type.isEmpty()) {
        if (const auto n = oracle::text::parseNumber(text))
            return Binding{name, *n};
        return Binding{name, text};
    }
    if (type == u"text")
        return Binding{name, text};
    if (type == u"number") {
        if (const auto n = oracle::text::parseNumber(text))
            return Binding{name, *n};
        error = QStringLiteral("'%1' is not a number").arg(text);
        return std::nullopt;
    }
    if (type == u"date") {
        if (const auto dt = parseDateArg(text))
            return Binding{name, *dt};
        error = QStringLiteral("'%1' is not a date (dd/mm/yyyy[ hh:mm[:ss]])").arg(text);
        return std::nullopt;
    }
    error = QStringLiteral("unknown type '%1' in '%2'").arg(type, arg);
    return std::nullopt;
}

// "--word": a mistyped option, not statement text (which has blanks).
bool looksLikeOption(const QString &arg)
{
    static const QRegularExpression option(QStringLiteral("^--[A-Za-z][A-Za-z-]*$"));
    return option.match(arg).hasMatch();
}

std::optional<Options> parseArguments(const QStringList &args, bool &help)
{
    Options o;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool takesValue = a == u"--now" || a == u"--db" || a == u"--user" || a == u"--statement" || a == u"--on";
        if (takesValue && (i + 1 >= args.size() || args.at(i + 1).isEmpty())) {
            err() << "est03-sql: " << a << " needs a value\n";
            return std::nullopt;
        }
        if (a == u"--now") {
            const auto dt = parseDateArg(args.at(++i));
            if (!dt) {
                err() << "est03-sql: bad --now value\n";
                return std::nullopt;
            }
            o.now = *dt;
        } else if (a == u"--db") {
            o.databaseFile = args.at(++i);
        } else if (a == u"--user") {
            o.user = args.at(++i).trimmed();
            if (o.user.isEmpty()) {
                err() << "est03-sql: --user takes a user name\n";
                return std::nullopt;
            }
        } else if (a == u"--statement") {
            o.statementName = args.at(++i);
        } else if (a == u"--on") {
            o.on << args.at(++i);
        } else if (a == u"--script") {
            o.script = true;
        } else if (a == u"--help" || a == u"-h") {
            help = true;
            return std::nullopt;
        } else if (looksLikeOption(a)) {
            err() << "est03-sql: unknown option " << a << "\n";
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    const qsizetype dbArgs = o.databaseFile.isEmpty() ? 1 : 0;
    const qsizetype first = (o.statementName.isEmpty() ? 1 : 0) + dbArgs;
    if (positional.size() < first || (!o.on.isEmpty() && o.statementName.isEmpty()))
        return std::nullopt;
    if (dbArgs)
        o.databaseFile = positional.at(0);
    if (o.statementName.isEmpty()) {
        o.statement = positional.at(dbArgs);
    } else if (!Statements::contains(o.statementName)) {
        err() << "est03-sql: unknown statement " << o.statementName << "\n";
        return std::nullopt;
    } else {
        const QStringList blocks = Statements::blockNames(Statements::text(o.statementName));
        for (const QString &b : std::as_const(o.on)) {
            if (!blocks.contains(b)) {
                err() << "est03-sql: " << o.statementName << " has no block " << b << "\n";
                return std::nullopt;
            }
        }
    }
    for (qsizetype i = first; i < positional.size(); ++i) {
        QString error;
        const auto b = parseBinding(positional.at(i), error);
        if (!b) {
            err() << "est03-sql: " << error << "\n";
            return std::nullopt;
        }
        o.bindings.append(*b);
    }
    return o;
}

void printRows(const Query &q)
{
    QTextStream out(stdout);
    if (q.fieldCount() == 0)
        return;
    out << q.fieldNames().join(u'\t') << '\n';
    for (const QVariantList &row : q.rows()) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &v : row)
            cells << db::valueText(v);
        out << cells.join(u'\t') << '\n';
    }
}

int runStatement(const Options &o, const HostConnection &host)
{
    Database db;
    host.attach(db);
    if (o.now.isValid()) {
        if (host.onServer())
            oracle::pg::setClock(host.server(), o.now);
        else
            oracle::setClock(host.file(), o.now);
    }
    if (!o.statementName.isEmpty()) {
        Query q(db);
        q.setName(o.statementName);
        q.setSql(Statements::lines(o.statementName));
        const QStringList blocks = Statements::blockNames(Statements::text(o.statementName));
        if (!blocks.isEmpty())
            SetSqlSwitches(q, blocks, false);
        for (const QString &b : o.on)
            SetSqlSwitches(q, {b}, true);
        for (const Binding &b : o.bindings)
            q.setParam(b.name, b.value);
        q.open();
        printRows(q);
        return 0;
    }

    // Text typed after a statement is no part of it unless --script says so.
    const QStringList statements = oracle::statements(o.statement);
    if (statements.isEmpty())
        throw DatabaseError(QStringLiteral("est03-sql: no statement to run"));
    if (!o.script && statements.size() > 1)
        err() << "est03-sql: ran the first of " << statements.size() << " statements; --script runs them all\n";
    // Each statement is read once. A value is for whichever statements name
    // its parameter; one that no statement of the text names is a typo.
    std::vector<std::unique_ptr<Query>> queries;
    queries.reserve(size_t(statements.size()));
    for (const QString &st : statements) {
        queries.push_back(std::make_unique<Query>(db));
        queries.back()->setSqlText(st);
    }
    for (const Binding &b : o.bindings) {
        if (std::none_of(queries.cbegin(), queries.cend(), [&](const auto &q) { return q->hasParam(b.name); }))
            throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(b.name));
    }
    const qsizetype count = o.script ? statements.size() : 1;
    bool printed = false;
    for (qsizetype i = 0; i < count; ++i) {
        // Freed once its rows are printed.
        const std::unique_ptr<Query> query = std::move(queries[size_t(i)]);
        Query &q = *query;
        for (const Binding &b : o.bindings)
            if (q.hasParam(b.name))
                q.setParam(b.name, b.value);
        q.open();
        if (q.fieldCount() > 0) {
            if (printed)
                QTextStream(stdout) << '\n';
            printRows(q);
            printed = true;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Past a file-size limit a write must fail and be reported, not kill the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    bool help = false;
    const auto options = parseArguments(app.arguments(), help);
    if (help) {
        QTextStream out(stdout);
        usage(out);
        return 0;
    }
    if (!options) {
        usage();
        return 2;
    }
    // Opening a missing file would create an empty database and hide a typo.
    if (!dbdetail::pg::isUri(options->databaseFile) && !QFileInfo(options->databaseFile).isFile()) {
        err() << "est03-sql: no database file " << options->databaseFile << "\n";
        err().flush();
        return 2;
    }
    int status = 0;
    try {
        HostConnection::Options open;
        open.user = options->user;
        const HostConnection host(options->databaseFile, open);
        status = runStatement(*options, host);
    } catch (const DatabaseError &e) {
        err() << e.message() << "\n";
        status = 1;
    } catch (const std::bad_alloc &) {
        err() << system_cause::outOfMemory() << "\n";
        status = 1;
    } catch (const std::exception &e) {
        err() << e.what() << "\n";
        status = 1;
    }
    err().flush();
    return status;
}
