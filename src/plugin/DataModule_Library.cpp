/*
 * Prepares the library's database connection and language services and binds them to the host's
 * open connection. The constructor sets default parameters and hooks the after-connect routine;
 * SincronizaSessao() later reads the parameters the host left in a session table, stores them on
 * the connection and takes the language from them. The Database object is shared by the process
 * and outlives the module, so the destructor has to undo what ties the two together.
 */
#include "DataModule_Library.h"

#include "data/Codes.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/QtTranslations.h"
#include "i18n/ToolkitLocalizer.h"
#include "platform/db/Query.h"
#include "platform/db/Settings.h"
#include "platform/db/oracle/Oracle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

namespace
{
const QString Marcador = QStringLiteral("*BDE*");

// Gives padrao when the text cannot be read as a number.
double numeroOu(const QString &texto, double padrao)
{
    return codes::readNumber(texto).value_or(padrao);
}
}

Database &Data_Base()
{
    static Database *db = new Database(QStringLiteral("Data_Base"));
    return *db;
}

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent), Database1(Data_Base())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    // The schemas the report's statements name.
    oracle::addSchemas({QStringLiteral("NUVRA"), QStringLiteral("NUVRA_FIS"), QStringLiteral("NUVRA_MAT"),
                        QStringLiteral("NUVRA_VEN"), QStringLiteral("NUVRA_PCP"), QStringLiteral("NUVRA_PEC")});
    siLangDispatcher_Main = new LanguageDispatcher(this);
    LanguageDispatcher::setMain(siLangDispatcher_Main);
    // Qt's dialogs (print, file) in the active language, owned by the data
    // module. Installed before the localizer: the translator installed last
    // is asked first, so the installation's localizer, when it has a file,
    // still has the last word.
    new QtTranslations(siLangDispatcher_Main, this);
    cxLocalizer = new ToolkitLocalizer(this);
    Database1.setParams(designTimeParams());
    Database1.afterConnect = [this](Database &db) { Database1AfterConnect(db); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Only forgets a host handle; the host's connection stays open.
    Database1.close();
    Database1.detach();
    // The callback captured this, and the Database lives on after the module, so it must not keep
    // it.
    Database1.afterConnect = nullptr;
    cxLocalizer->setActive(false);
    // Another dispatcher may have become the main one in the meantime; only this module's own is
    // withdrawn.
    if (LanguageDispatcher::main() == siLangDispatcher_Main)
        LanguageDispatcher::setMain(nullptr);
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

// These lines have the same NAME=value shape as those read from the session table. sincroniza()
// later passes only the host's lines to setParams(), without merging these in, so a default needed
// after the handshake must also exist where it is read, as the company 1 does in
// Database1AfterConnect().
QStringList TDataModule_Library::designTimeParams()
{
    // Server, user and passwords are installation settings, never listed here.
    return {QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("DEFAULT COMPANY=1")};
}

QString TDataModule_Library::toolkitTranslationFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    const QString file = toolkitTranslationFile();
    if (!QFileInfo::exists(file))
        return;
    // The file is optional: when it does not exist or loadFile() returns false, the localizer is
    // not activated and start-up goes on.
    if (cxLocalizer->loadFile(file)) {
        cxLocalizer->setLanguage(1);
        cxLocalizer->setActive(true);
    }
}

// Reading consumes the rows, so a second call finds only what the host has written since. A row
// named "*BDE*LANGUAGE" with c_value 2 comes back as "LANGUAGE=2" and CR LF.
QString TDataModule_Library::ReadSessionParameters()
{
    QStringList linhas;
    {
        // The inner block ends the life of this query before the delete runs on the same
        // connection.
        Query q(Database1);
        q.setName(QStringLiteral("Q_Sessao"));
        q.setSql({QStringLiteral("select * from nuvra.nuvra_session where name like '*BDE*%' order by n_value")});
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString nome = q.asString(QStringLiteral("name"));
            nome.remove(Marcador, Qt::CaseSensitive);
            linhas << nome + QLatin1Char('=') + q.asString(QStringLiteral("c_value"));
        }
    }
    Query del(Database1);
    del.setSql({QStringLiteral("delete nuvra.nuvra_session where name like '*BDE*%'")});
    del.execSql();
    QString texto;
    for (const QString &l : std::as_const(linhas))
        texto += l + QStringLiteral("\r\n");
    return texto;
}

void TDataModule_Library::SincronizaSessao(sqlite3 *hostHandle)
{
    sincroniza(hostHandle);
}

void TDataModule_Library::SincronizaSessao(PGconn *hostConnection)
{
    sincroniza(hostConnection);
}

// Attaches twice. The first time serves only to read the parameters, which are stored in the
// host's own database; the second comes after setParams(), so that the lasting attachment starts
// with the host's values in place. A further handle type needs its own public overload in this
// source, where the template is defined.
template<class Handle>
void TDataModule_Library::sincroniza(Handle hostHandle)
{
    Database1.close();
    Database1.attach(hostHandle);
    const QString parametros = ReadSessionParameters();
    Database1.detach();
    // Every line ends in CR LF, so the split leaves an empty last element: "A=1", CR LF, "B=2", CR
    // LF gives three parts, of which two are kept. Without any rows the text is empty, its single
    // empty part is removed too, and the parameter list becomes empty.
    QStringList linhas = parametros.split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    Database1.setParams(linhas);
    Database1.attach(hostHandle);

    bool ok = false;
    // A text that is not an integer, an empty one included, selects language 1; " 2 " is read as
    // 2.
    int idioma = Database1.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        idioma = 1;
    siLangDispatcher_Main->setActiveLanguage(idioma);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Query q(Database1);
    q.setSql({QStringLiteral("BEGIN NUVRA.PKG_NUVRA.SET_EMPRESA(:empresa); END;")});
    q.setParam(QStringLiteral("empresa"), codigo_empresa);
    q.execSql();
}

// Prepares the session in a fixed order: role, NLS settings, then the current company. Each
// statement has its own Query in its own block, so one is finished and destroyed before the next
// begins.
void TDataModule_Library::Database1AfterConnect(Database &db)
{
    {
        // The role password is an installation setting; it travels bound,
        // never in the statement text.
        Query q(db);
        q.setSql({QStringLiteral("SET ROLE NUVRA_USER IDENTIFIED BY :senha")});
        const QVariant senha = dbdetail::setting(QStringLiteral("Database/RolePassword"));
        // Without a configured password a null is bound, so the parameter has a value in either
        // case.
        if (senha.isValid())
            q.setParam(QStringLiteral("senha"), senha.toString());
        else
            q.setParamNull(QStringLiteral("senha"));
        q.execSql();
    }
    {
        Query q(db);
        q.setSql({QStringLiteral("BEGIN NUVRA.SET_NLS_PARAMETERS; END;")});
        q.execSql();
    }
    {
        Query q(db);
        q.setSql({QStringLiteral("BEGIN NUVRA.PKG_NUVRA.SET_EMPRESA(:empresa); END;")});
        // The company comes from the parameters held by the connection at that moment: 1 from
        // designTimeParams(), or the host's own after the handshake. A text that is not a number
        // also gives 1.
        q.setParam(QStringLiteral("empresa"), numeroOu(db.paramValue(QStringLiteral("DEFAULT COMPANY")), 1));
        q.execSql();
    }
}
