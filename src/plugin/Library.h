#pragma once

#include <QDateTime>

class QWidget;
class TF_Erro;
class TF_REstoqueGeral;

// The library's start-up objects, for the exports and their tests.
namespace Est03Library
{
// Creates the shared objects once a QApplication exists (idempotent).
void startUp();
bool started();
// The hidden top-level window that owns the library's windows.
QWidget *applicationWindow();

// The server clock check of the modal start: passes when the clocks differ
// by at most three hours (exactly three hours passes).
bool relogioConfere(const QDateTime &servidor, const QDateTime &local);

// Shows an EST03 window: non-modal returns at once; modal checks the server
// clock first and frees the window before returning.
void ShowReportForm(TF_REstoqueGeral *form, bool Modal);
}

// The error dialog's shared instance.
extern TF_Erro *F_Erro;
// The most recently created EST03 window (cleared when a modal one is freed).
extern TF_REstoqueGeral *F_REstoqueGeral;
