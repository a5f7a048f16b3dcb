#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <memory>

class Database;
class QMenu;

namespace Ui { class TF_Erro; }

// The library's error dialog (shared instance F_Erro). Once installed, every
// exception that escapes a guarded event handler reaches Translate, which
// shows the user message the host database gives for the error text; the raw
// text stays available through "Copiar informações técnicas". Errors of the
// host's online accounting check open the list of accounting inconsistencies
// instead.
class TF_Erro : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    // Makes Translate the application error handler; its statements run on db.
    // Called by DBSync, again on every call.
    void install(Database &db);
    bool isInstalled() const;

    void setDatabase(Database *db);
    Database *database() const;

    // The handler: sender is the widget whose event failed (may be null).
    void Translate(QWidget *sender, std::exception_ptr error);

    // The text of the error last shown, as raised (sMensagemTecnica).
    QString technicalMessage() const { return sMensagemTecnica; }
    // The user message last shown (the text of Memo1).
    QString shownMessage() const;

    // Marker of the host's online accounting check in an error text.
    static const QString AccountingMarker;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    // The user message for an error text; the error text itself when the
    // host cannot give one, so that no error is ever lost (why it could not
    // is added to the technical text).
    QString userMessage(const QString &errorText, QString &technical);
    // The accounting check failed: list what it recorded, then clear it.
    void ProcessarInconsistencias();

    std::unique_ptr<Ui::TF_Erro> ui;
    QMenu *PopupMenu1 = nullptr;
    Database *m_db = nullptr;
    QString sMensagemTecnica;
};
