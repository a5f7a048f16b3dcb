#pragma once

// The C interface of the EST03 library, as a host loads it (dlopen/QLibrary).
//
// The host calls DBSync with its open connection before the first
// report, Ex_F_REstoqueGeral to show the EST03 window, and LibExit last.
// No C++ exception leaves these functions: each returns 0 on success and 1
// when it failed, and EST03_LastError() then gives the error text (UTF-8,
// valid until the next call). A host that ignores the result loses nothing
// else: every argument is as before.

#ifdef __cplusplus
extern "C" {
#endif

// A host on PostgreSQL hands DBSync the address of this structure (tag
// "EST03PG", conn its open libpq PGconn) instead of a sqlite3 handle; the
// library tells the two apart by the tag, which no sqlite3 handle starts with.
// The connection stays the host's: the library never closes it.
typedef struct EST03_PostgresConnection
{
    char tag[8];
    void *conn;
} EST03_PostgresConnection;
#define EST03_POSTGRES_TAG "EST03PG"

// ignored1/ignored2: 32-bit values the library never reads. hostHandle: the
// host's open sqlite3 connection, or an EST03_PostgresConnection.
typedef int (*EST03_DBSync_t)(int ignored1, void *hostHandle, int ignored2);
// modal: 0 = show and return at once; any other value = modal, after the server clock check.
typedef int (*EST03_Ex_F_REstoqueGeral_t)(int ignored, unsigned char modal);
typedef int (*EST03_LibExit_t)(void);
typedef const char *(*EST03_LastError_t)(void);

#ifdef __cplusplus
}
#endif
