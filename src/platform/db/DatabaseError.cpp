#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

namespace {

// A plain SQL error (a name SQLite does not know, bad syntax, an error a
// function of the dialect raised) is the statement's; I/O, a damaged or
// locked file, a full disk and the like are the database's.
DatabaseError::Fault faultOf(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_OK || primary == SQLITE_ERROR ? DatabaseError::Fault::Statement
                                                           : DatabaseError::Fault::Connection;
}

} // namespace

DatabaseError::DatabaseError(const QString &message, int sqliteCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(sqliteCode), m_fault(faultOf(sqliteCode))
{
}
