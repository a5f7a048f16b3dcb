#include "platform/db/PgWait.h"

#include "platform/db/DatabaseError.h"

#include <QDeadlineTimer>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dbdetail::pg {

namespace {

struct ResultFree
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using Owned = std::unique_ptr<PGresult, ResultFree>;

enum class Ready { Readable, Writable, Slice, Silent, Broken };

// Waits until the socket can be read (or written, when asked), or the
// deadline passes. Over TLS, data already taken off the socket may wait
// inside libpq: the wait is cut into short slices so that it is read.
Ready waitSocket(PGconn *conn, bool wantWrite, const QDeadlineTimer &deadline)
{
    pollfd p{PQsocket(conn), short(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
    if (p.fd < 0)
        return Ready::Broken;
    const bool sliced = PQsslInUse(conn) != 0;
    for (;;) {
        const qint64 left = deadline.remainingTime();
        int ms = left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX));
        if (sliced)
            ms = ms < 0 ? 20 : std::min(ms, 20);
        const int rc = ::poll(&p, 1, ms);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return Ready::Broken;
        if (rc == 0)
            return sliced && !deadline.hasExpired() ? Ready::Slice : Ready::Silent;
        // Errors and hang-ups are read as input: libpq then reports them.
        if (p.revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))
            return Ready::Readable;
        return Ready::Writable;
    }
}

// Reads input until no result is pending any more (true), or the server has
// been silent for `seconds` (false). A server that sends resets the wait.
bool awaitIdle(PGconn *conn, int seconds)
{
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (PQisBusy(conn)) {
        if (!PQconsumeInput(conn))
            return true;   // the connection failed: PQgetResult says how
        if (!PQisBusy(conn))
            return true;
        switch (waitSocket(conn, false, deadline)) {
        case Ready::Silent:
            return false;
        case Ready::Broken:
            return true;
        case Ready::Readable:
            deadline = QDeadlineTimer(qint64(seconds) * 1000);
            break;
        case Ready::Slice:
        case Ready::Writable:
            break;
        }
    }
    return true;
}

// Drops every result of the statement in progress; false when the server
// stayed silent for `seconds` before the last one came.
bool drain(PGconn *conn, int seconds)
{
    for (;;) {
        if (!awaitIdle(conn, seconds))
            return false;
        PGresult *r = PQgetResult(conn);
        if (!r)
            return true;
        PQclear(r);
        if (PQstatus(conn) == CONNECTION_BAD)
            return true;
    }
}

// PQcancel has no bound of its own (it waits for the server to close its
// connection, forever on a frozen host) but is safe to call anywhere, so a
// child process sends it and is stopped when it takes too long.
bool sendCancel(PGconn *conn, int seconds)
{
    PGcancel *cancel = PQgetCancel(conn);
    if (!cancel)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        char error[256];
        _exit(PQcancel(cancel, error, int(sizeof error)) ? 0 : 1);
    }
    PQfreeCancel(cancel);
    if (child < 0)
        return false;
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR)
            return false;
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        QThread::msleep(10);
    }
}

[[noreturn]] void giveUp(PGconn *conn, int seconds)
{
    const QString server = serverName(conn);
    // The cancel and what the server says to it get a short wait of their own.
    const int grace = std::min(seconds, 10);
    const bool cancelled = sendCancel(conn, grace);
    const bool settled = cancelled && drain(conn, grace);
    const QString outcome = settled     ? QStringLiteral("the statement was cancelled")
                            : cancelled ? QStringLiteral("a cancel request was sent, and the server did not answer it either")
                                        : QStringLiteral("the cancel request could not be sent either");
    throw DatabaseError(QStringLiteral("ORA-12609: no answer from the server \"%1\" to a statement for %2 s "
                                       "(EST03_PG_ANSWER_TIMEOUT sets this wait, in seconds); %3")
                            .arg(server)
                            .arg(seconds)
                            .arg(outcome),
                        DatabaseError::Fault::Connection);
}

// What is left of a statement given up earlier, if its answer has come since.
// libpq knows that a statement is still in progress on the connection; a
// connection in a COPY gets libpq's own error at the next send.
void settleAbandoned(PGconn *conn)
{
    if (PQtransactionStatus(conn) != PQTRANS_ACTIVE)
        return;
    PQconsumeInput(conn);
    while (!PQisBusy(conn)) {
        PGresult *r = PQgetResult(conn);
        if (!r)
            return;
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH)
            return;
    }
    throw DatabaseError(QStringLiteral("ORA-12609: the server \"%1\" has still not answered a statement given up "
                                       "earlier: no other statement can run on this connection until it does")
                            .arg(serverName(conn)),
                        DatabaseError::Fault::Connection);
}

} // namespace

int answerTimeoutSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("EST03_PG_ANSWER_TIMEOUT", &ok);
    return ok && seconds > 0 ? seconds : kAnswerTimeoutSeconds;
}

QString serverName(PGconn *conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    const QString port = QString::fromUtf8(PQport(conn));
    if (host.startsWith(u'/'))
        return host + QStringLiteral("/.s.PGSQL.") + port;
    if (host.contains(u':'))
        return u'[' + host + QStringLiteral("]:") + port;
    return host + u':' + port;
}

PGresult *answer(PGconn *conn, const std::function<int()> &send)
{
    settleAbandoned(conn);
    const int seconds = answerTimeoutSeconds();
    // Sent without blocking, so that a server that reads nothing cannot hold
    // the send either; a host's connection gets its own mode back.
    const bool wasBlocking = PQisnonblocking(conn) == 0;
    if (wasBlocking)
        PQsetnonblocking(conn, 1);
    struct Restore
    {
        PGconn *conn;
        bool wasBlocking;
        ~Restore()
        {
            if (wasBlocking && PQflush(conn) == 0)
                PQsetnonblocking(conn, 0);
        }
    } restore{conn, wasBlocking};

    if (!send())
        return nullptr;
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    for (;;) {
        const int flushed = PQflush(conn);
        if (flushed <= 0)
            break;   // all sent, or failed (the results say why)
        const Ready r = waitSocket(conn, true, deadline);
        if (r == Ready::Silent)
            giveUp(conn, seconds);
        if (r == Ready::Broken)
            break;
        if ((r == Ready::Readable || r == Ready::Slice) && !PQconsumeInput(conn))
            break;
    }

    Owned kept;
    for (;;) {
        if (!awaitIdle(conn, seconds))
            giveUp(conn, seconds);
        Owned r(PQgetResult(conn));
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r.get());
        if (!kept || PQresultStatus(kept.get()) != PGRES_FATAL_ERROR)
            kept = std::move(r);
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH || PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    return kept.release();
}

} // namespace dbdetail::pg
