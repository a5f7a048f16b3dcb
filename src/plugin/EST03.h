#pragma once

// The C interface of the EST03 library, as a host loads it (dlopen/QLibrary).
//
// The host calls DBSync with its open sqlite3 connection before the first
// report, Ex_F_REstoqueGeral to show the EST03 window, and LibExit last.
// No C++ exception leaves these functions: each returns 0 on success and 1
// when it failed, and EST03_LastError() then gives the error text (UTF-8,
// valid until the next call). A host that ignores the result loses nothing
// else: every argument is as before.

#ifdef __cplusplus
extern "C" {
#endif

// ignored1/ignored2: 32-bit values the library never reads.
typedef int (*EST03_DBSync_t)(int ignored1, void *hostSqliteHandle, int ignored2);
// modal: 0 = show and return at once; any other value = modal, after the server clock check.
typedef int (*EST03_Ex_F_REstoqueGeral_t)(int ignored, unsigned char modal);
typedef int (*EST03_LibExit_t)(void);
typedef const char *(*EST03_LastError_t)(void);

#ifdef __cplusplus
}
#endif
