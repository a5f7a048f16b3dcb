#pragma once

struct sqlite3;

// SUM as Oracle's NUMBER gives it, on SQLite: ORA_SUM, an aggregate and
// window function. Oracle adds decimals exactly; SQLite adds doubles, so a
// day's 469.66 kg came out 469.65999999999997 and its average differed from
// the server's in the last digits. ORA_SUM adds with compensation (Neumaier)
// and rounds the total to 15 significant digits, the precision the report
// prints, which is exact for any sum of weights and quantities. Whole
// numbers stay whole (64-bit, falling back to the compensated sum past
// its range); NULLs are skipped, only NULLs give NULL; text is read as
// SQLite's SUM reads it.
namespace oracle::detail {

// Registers ORA_SUM on the connection; an SQLite result code.
int registerSum(sqlite3 *db);

} // namespace oracle::detail
