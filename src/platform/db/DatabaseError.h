#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database layer. what() and message() carry the server's
// text ("ORA-01722: invalid number" style for the Oracle layer) so that the
// error dialog can hand it to the host's message function unchanged.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}

    const QString &message() const noexcept { return m_message; }
    // The SQLite result code when the error came from SQLite, else 0.
    int code() const noexcept { return m_code; }

private:
    QString m_message;
    int m_code;
};
