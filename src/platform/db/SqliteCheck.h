#pragma once

struct sqlite3;

namespace dbdetail {

// The one place where SQLite result codes become exceptions: anything but
// SQLITE_OK, SQLITE_ROW and SQLITE_DONE throws DatabaseError carrying the
// connection's message and the extended result code.
int check(sqlite3 *db, int rc);

} // namespace dbdetail
