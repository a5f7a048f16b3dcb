#pragma once

struct sqlite3;

namespace oracle::detail {

// Registers the Oracle builtins on a connection, under names of our own
// (ORA_DECODE ...). Returns the first SQLite error code, SQLITE_OK when all
// went in.
int registerBuiltins(sqlite3 *db);

} // namespace oracle::detail
