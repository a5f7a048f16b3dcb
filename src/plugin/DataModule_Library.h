#pragma once

#include "platform/db/Database.h"

#include <QObject>
#include <QString>

struct sqlite3;
typedef struct pg_conn PGconn;
class LanguageDispatcher;
class ToolkitLocalizer;

// The library's shared data module: the connection Database1 ("Data_Base")
// that every statement runs on, the language dispatcher, Qt's translations
// that follow it, and the installation's localizer of Qt's own texts.
class TDataModule_Library : public QObject
{
    Q_OBJECT

public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    LanguageDispatcher *siLangDispatcher_Main = nullptr;
    // The library's one connection. It outlives the data module: windows
    // left open after LibExit still hold queries on it until the library is
    // unloaded, and must find it closed, not gone.
    Database &Database1;
    ToolkitLocalizer *cxLocalizer = nullptr;

    // The host's connection parameters left in the session table: reads the
    // rows marked "*BDE*" in n_value order, deletes them, and returns the
    // lines NAME=value, each ended by CR LF.
    QString ReadSessionParameters();

    // The handshake with the host's open connection: adopts the handle,
    // takes over the host's parameters and language. Never opens or closes
    // the host's connection. Errors reach the caller.
    void SincronizaSessao(sqlite3 *hostHandle);
    void SincronizaSessao(PGconn *hostConnection);

    // Makes a company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // Parameters of a stand-alone login before the host gave its own.
    static QStringList designTimeParams();

    // Folder searched for "traducaodevexpress.ini" (the host executable's).
    static QString toolkitTranslationFile();

private:
    template<class Handle>
    void sincroniza(Handle hostHandle);
    void DataModuleCreate();
    void Database1AfterConnect(Database &db);
};

// The connection "Data_Base" of the library (created on first use, never freed).
Database &Data_Base();

// The shared instance: created at the library's start-up, freed by LibExit.
extern TDataModule_Library *DataModule_Library;
