/*
 * Provides the C functions through which a host starts the library, hands over its connection,
 * opens the report window and shuts down. startUp() creates the shared dialogs and the data module
 * once, under a hidden window; DBSync and Ex_F_REstoqueGeral call it first, so the library may be
 * loaded before the QApplication exists. These exports and LibExit run inside exportado(), which
 * turns an exception into a return code and keeps its text for EST03_LastError(). LibExit is
 * final: startUp() does not create the shared objects a second time.
 */
#include "Library.h"

#include "EST03.h"
#include "DataModule_Library.h"

#include "data/DataRoutines.h"
#include "dialogs/TF_Erro.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RegionalSettings.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QPointer>
#include <cstring>
#include <memory>

#define EST03_EXPORT extern "C" __attribute__((visibility("default")))

TF_Erro *F_Erro = nullptr;
TF_REstoqueGeral *F_REstoqueGeral = nullptr;

namespace
{
// A QPointer becomes null when the window is destroyed elsewhere, so the unload code deletes it
// only while it exists.
QPointer<QWidget> g_janela;
bool g_iniciada = false;
QByteArray g_ultimoErro;

// The catch takes exceptions of any type, because noexcept would end the host's process if one got
// out.
template<class F>
int exportado(F &&f) noexcept
{
    try {
        g_ultimoErro.clear();
        f();
        return 0;
    } catch (...) {
        g_ultimoErro = ErrorGuard::messageOf(std::current_exception()).toUtf8();
        return 1;
    }
}

// The global is cleared before the delete, so code that runs during the destructor finds null
// rather than a half-destroyed object. A second LibExit deletes null, which does nothing.
template<class T>
void libera(T *&referencia)
{
    T *objeto = referencia;
    referencia = nullptr;
    delete objeto;
}

// Start-up at load time when the host already has its application object;
// otherwise the first export does it.
struct CargaDaBiblioteca
{
    // The one instance is defined after g_janela and g_ultimoErro, so both are ready when this
    // runs and are still there in the destructor.
    CargaDaBiblioteca()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            Est03Library::startUp();
    }
    // Once the application object is gone the window is left alone, since widgets must not outlive
    // it and be destroyed later.
    ~CargaDaBiblioteca()
    {
        // The library's application object goes away with the library: the
        // windows it still owns (non-modal EST03 windows) go with it.
        if (QCoreApplication::instance() && g_janela)
            delete g_janela.data();
    }
} g_carga;
}

namespace Est03Library
{
void startUp()
{
    if (g_iniciada)
        return;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("EST03 needs the host's QApplication");
    // Never reset, so after LibExit a call to startUp() returns at once and the shared pointers
    // stay null. This is why the exports test them after calling it.
    g_iniciada = true;
    RegionalSettings::apply();
    if (!g_janela) {
        g_janela = new QWidget(nullptr, Qt::Window);
        g_janela->setObjectName(QStringLiteral("Application"));
    }
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(g_janela);
    F_PesquisaGlobal5->setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(g_janela);
    F_PesquisaGlobal5Report->setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    F_Erro = new TF_Erro(g_janela);
    F_Erro->setObjectName(QStringLiteral("F_Erro"));
    DataModule_Library = new TDataModule_Library(g_janela);
    // Database1 refers to the object of Data_Base(), which is never freed, so these pointers stay
    // valid even after the data module is deleted.
    F_PesquisaGlobal5->setDatabase(&DataModule_Library->Database1);
    F_PesquisaGlobal5Report->setDatabase(&DataModule_Library->Database1);
    F_Erro->setDatabase(&DataModule_Library->Database1);
}

bool started()
{
    return g_iniciada;
}

QWidget *applicationWindow()
{
    return g_janela;
}

// The difference is positive when the server is ahead. Server 15:00:00 against local 12:00:00
// gives 10800 seconds and passes; 15:00:01 gives 10801 and fails.
bool relogioConfere(const QDateTime &servidor, const QDateTime &local)
{
    // The server's clock has whole seconds; so is the comparison.
    const qint64 diferenca = local.secsTo(servidor);
    constexpr qint64 tresHoras = 3 * 60 * 60;
    return diferenca <= tresHoras && diferenca >= -tresHoras;
}

void ShowReportForm(TF_REstoqueGeral *form, bool Modal)
{
    if (!Modal) {
        form->show();
        return;
    }
    // From here the form is owned by this call and freed on every way out: a refused clock check,
    // the end of the dialog or an exception.
    std::unique_ptr<TF_REstoqueGeral> dono(form);
    // limpa is declared after dono and so destroyed first, clearing the global while the form
    // still exists. The comparison leaves the global alone if another form has taken its place
    // meanwhile.
    struct Limpa
    {
        TF_REstoqueGeral *form;
        ~Limpa()
        {
            if (F_REstoqueGeral == form)
                F_REstoqueGeral = nullptr;
        }
    } limpa{form};
    const QDateTime servidor = ServerDateTime(form->database());
    QDateTime local = QDateTime::currentDateTime();
    // Drops the milliseconds, which the server's time does not have.
    local.setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    if (!relogioConfere(servidor, local)) {
        Messages::warning(nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    form->exec();
}
}

EST03_EXPORT int DBSync(int, void *hostHandle, int)
{
    return exportado([&] {
        Est03Library::startUp();
        if (!DataModule_Library || !F_Erro)
            throw std::runtime_error("EST03: the library was finished (LibExit)");
        // From here on, every exception of an event handler goes to the error dialog.
        F_Erro->install(DataModule_Library->Database1);
        // A tagged structure is a PostgreSQL connection; anything else is the
        // host's sqlite3 handle, as before.
        char tag[sizeof(EST03_POSTGRES_TAG)] = {};
        // The tag is 8 bytes long, "EST03PG" and its closing zero, and all 8 are compared. A null
        // handle leaves the buffer zeroed, so it does not match and goes on as a null sqlite3
        // handle.
        if (hostHandle)
            std::memcpy(tag, hostHandle, sizeof tag);
        if (std::memcmp(tag, EST03_POSTGRES_TAG, sizeof tag) == 0)
            DataModule_Library->SincronizaSessao(
                static_cast<PGconn *>(static_cast<EST03_PostgresConnection *>(hostHandle)->conn));
        else
            DataModule_Library->SincronizaSessao(static_cast<sqlite3 *>(hostHandle));
    });
}

EST03_EXPORT int Ex_F_REstoqueGeral(int, unsigned char Modal)
{
    return exportado([&] {
        Est03Library::startUp();
        if (!DataModule_Library)
            throw std::runtime_error("EST03: the library was finished (LibExit)");
        auto *form = new TF_REstoqueGeral(DataModule_Library->Database1, g_janela);
        F_REstoqueGeral = form;
        Est03Library::ShowReportForm(form, Modal != 0);
    });
}

EST03_EXPORT int LibExit()
{
    // The dialogs hold a pointer to the Database that the data module closes in its destructor, so
    // the module goes last. The hidden window is not deleted here, and report windows still open
    // stay with it.
    return exportado([] {
        libera(F_PesquisaGlobal5);
        libera(F_PesquisaGlobal5Report);
        libera(F_Erro);
        libera(DataModule_Library);
    });
}

// Does not go through exportado(), which would clear the very text to be returned.
EST03_EXPORT const char *EST03_LastError()
{
    return g_ultimoErro.constData();
}
