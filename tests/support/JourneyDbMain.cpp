// est03-journey-db OUT: writes the tool tests' journey database (the
// statement fixture with the journeys' labels) to a file, so that scripts can
// run the tools over the same labels as the tests (scripts/equivalence).

#include "support/JourneyData.h"
#include "support/StatementFixture.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: est03-journey-db OUT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (QFile::exists(out) && !QFile::remove(out)) {
        std::fprintf(stderr, "est03-journey-db: cannot replace %s\n", argv[1]);
        return 1;
    }
    StatementFixture fx(out);
    addJourneyData(fx);
    return 0;
}
