// est03-demo-db: writes a demo host database.
//
//   est03-demo-db --out FILE [--labels N] [--seed S] [--today YYYY-MM-DD]
//   est03-demo-db --out postgresql://... (the same plant on a PostgreSQL server)
//
// The password of the role NUVRA_USER, when wanted, comes from the
// environment variable EST03_ROLE_PASSWORD; it is stored only as a digest.

#include "host/DemoData.h"
#include "host/PgHostDatabase.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Secrets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

// Turns the command line into DemoData::Options and hands them to one of two generators:
// PgHostDatabase::generateDemo when --out is a PostgreSQL URI, DemoData::generateFile otherwise.
// The options are checked before either generator is called, so a mistyped number or date leaves
// an existing database as it was. The exit code is 2 for a bad command line, 1 when generating
// throws and 0 on success.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("est03-demo-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a deterministic demo host database for EST03."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Database file to create (replaced), or a postgresql:// URI whose host schemas are replaced."), QStringLiteral("file"));
    const QCommandLineOption labels(QStringLiteral("labels"), QStringLiteral("Number of labels (default 2000)."), QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the data (default 1)."), QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("Date the data runs back from (default: today)."), QStringLiteral("yyyy-mm-dd"));
    parser.addOptions({out, labels, seed, today});
    parser.process(app);

    if (!parser.isSet(out)) {
        std::fprintf(stderr, "est03-demo-db: --out FILE is required\n");
        return 2;
    }
    DemoData::Options options;
    bool ok = false;
    // Zero passes the check and gives a plant without labels, since the label loop counts from 1
    // up to this number. Text that is no number clears ok and returns 0, so the value alone cannot
    // reveal the error.
    options.labels = parser.value(labels).toLongLong(&ok);
    if (!ok || options.labels < 0) {
        std::fprintf(stderr, "est03-demo-db: --labels takes a whole number >= 0\n");
        return 2;
    }
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "est03-demo-db: --seed takes a whole number >= 0\n");
        return 2;
    }
    // Without --today the date stays invalid and the data runs back from the current day, so the
    // same seed gives other dates tomorrow. Repeatable contents need --today as well as --seed.
    if (parser.isSet(today)) {
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!options.today.isValid()) {
            std::fprintf(stderr, "est03-demo-db: --today takes a date yyyy-mm-dd\n");
            return 2;
        }
    }
    // Read from the environment, the password does not show up among the arguments in a process
    // listing.
    options.rolePassword = qEnvironmentVariable("EST03_ROLE_PASSWORD");

    try {
        QElapsedTimer timer;
        timer.start();
        if (dbdetail::pg::isUri(parser.value(out))) {
            const DemoData::Summary s = PgHostDatabase::generateDemo(parser.value(out), options);
            // The URI can hold a password, so it is masked before it is printed. The timer counts
            // milliseconds: 1530 prints as 1.53 s.
            std::printf("%s: %lld labels, %lld quarters, %lld plan items, %lld pre-labels in %.2f s\n",
                        qPrintable(dbdetail::maskSecrets(parser.value(out))), s.labels, s.quarters, s.planItems,
                        s.preLabels, timer.elapsed() / 1000.0);
            return 0;
        }
        const DemoData::Summary s = DemoData::generateFile(parser.value(out), options);
        // The size is read only after generateFile has returned, so it is that of the filled file.
        std::printf("%s: %lld labels, %lld quarters, %lld plan items, %lld pre-labels in %.2f s (%lld bytes)\n",
                    qPrintable(dbdetail::maskSecrets(parser.value(out))), s.labels, s.quarters, s.planItems, s.preLabels,
                    timer.elapsed() / 1000.0, static_cast<long long>(QFileInfo(parser.value(out)).size()));
        return 0;
    } catch (const std::exception &e) {
        // A DatabaseError or a file's error: either may name the --out text.
        std::fprintf(stderr, "est03-demo-db: %s\n", qPrintable(dbdetail::maskSecrets(QString::fromUtf8(e.what()))));
        return 1;
    }
}
