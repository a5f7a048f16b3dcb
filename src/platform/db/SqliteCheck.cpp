#include "platform/db/SqliteCheck.h"

#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

namespace dbdetail {

int check(sqlite3 *db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    QString message;
    if (db) {
        message = QString::fromUtf8(sqlite3_errmsg(db));
        const int extended = sqlite3_extended_errcode(db);
        if ((extended & 0xff) == (rc & 0xff))
            rc = extended;
    }
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(message, rc);
}

} // namespace dbdetail
