#pragma once

// The EST03 library as a host loads it: QLibrary from the build's folder, its
// C entry points resolved by their names.

#include "plugin/EST03.h"

#include <QLibrary>
#include <QString>

struct Est03Library
{
    QLibrary library;
    EST03_DBSync_t DBSync = nullptr;
    EST03_Ex_F_REstoqueGeral_t Ex_F_REstoqueGeral = nullptr;
    EST03_LibExit_t LibExit = nullptr;
    EST03_LastError_t LastError = nullptr;

    // Loads it and resolves what it finds (resolved()); false, with the
    // loader's word in errorString(), when it cannot be loaded.
    bool load()
    {
        library.setFileName(qEnvironmentVariable("EST03_BIN_DIR") + QStringLiteral("/libEST03.so"));
        if (!library.load())
            return false;
        DBSync = reinterpret_cast<EST03_DBSync_t>(library.resolve("DBSync"));
        Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(library.resolve("Ex_F_REstoqueGeral"));
        LibExit = reinterpret_cast<EST03_LibExit_t>(library.resolve("LibExit"));
        LastError = reinterpret_cast<EST03_LastError_t>(library.resolve("EST03_LastError"));
        return true;
    }
    bool resolved() const { return DBSync && Ex_F_REstoqueGeral && LibExit && LastError; }
    QString errorString() const { return library.errorString(); }
};
