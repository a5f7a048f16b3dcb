#pragma once

struct sqlite3;

namespace dbdetail {

// The one place where SQLite result codes become exceptions: anything but
// SQLITE_OK, SQLITE_ROW and SQLITE_DONE throws DatabaseError carrying the
// connection's message and the extended result code. A full disk, the
// file-size limit and exhausted memory are said in words a user can act on:
// which folder or file, and what ran out.
int check(sqlite3 *db, int rc);

} // namespace dbdetail
