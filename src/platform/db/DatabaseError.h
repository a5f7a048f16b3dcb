#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database layer. what() and message() carry the server's
// text ("ORA-01722: invalid number" style for the Oracle layer) so that the
// error dialog can hand it to the host's message function unchanged.
class DatabaseError : public std::runtime_error
{
public:
    // Whose failure it is. Statement: the database turned the statement down
    // (its text, the objects it names, its values) and the connection is as
    // good as before. Connection: the connection or the database itself
    // failed (lost, refused, damaged, locked, out of room or memory), and the
    // next statement may fail the same way.
    enum class Fault { Statement, Connection };

    explicit DatabaseError(const QString &message, Fault fault = Fault::Statement)
        : std::runtime_error(message.toStdString()), m_message(message), m_fault(fault) {}
    // An error SQLite reported: its result code says whose failure it is.
    DatabaseError(const QString &message, int sqliteCode);

    const QString &message() const noexcept { return m_message; }
    // The SQLite result code when the error came from SQLite, else 0.
    int code() const noexcept { return m_code; }
    Fault fault() const noexcept { return m_fault; }
    bool statementRejected() const noexcept { return m_fault == Fault::Statement; }

private:
    QString m_message;
    int m_code = 0;
    Fault m_fault;
};
