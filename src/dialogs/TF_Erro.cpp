/*
 * Receives exceptions from ErrorGuard and shows them in one modal, borderless dialog. install
 * registers a handler that calls Translate, which sends accounting errors to
 * ProcessarInconsistencias and passes other errors through userMessage, where the database
 * supplies the text to display. The raw text is kept in sMensagemTecnica for the copy command. The
 * handler holds a plain pointer to the dialog, so the destructor has to unregister it.
 */
#include "dialogs/TF_Erro.h"

#include "ui_TF_Erro.h"

#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace
{
// The instance that owns the global handler. The latest install wins, and destroying some other
// instance leaves the handler in place.
TF_Erro *installedDialog = nullptr;

// Background of the borderless dialog: white with a soft band at the left
// and a thin navy frame, since there is no window border.
QPixmap backgroundPicture(const QSize &size)
{
    QPixmap pix(size);
    pix.fill(Qt::white);
    QPainter p(&pix);
    QLinearGradient band(0, 0, 72, 0);
    band.setColorAt(0, QColor(0xd6, 0xe2, 0xf3));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(1, 1, 72, size.height() - 2), band);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, hence the size
    // less one; otherwise those two edges would fall outside the picture.
    p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    p.setPen(QPen(QColor(0xb0, 0xc0, 0xdc), 1));
    p.drawLine(80, size.height() - 48, size.width() - 16, size.height() - 48);
    return pix;
}

// Joins the pieces with no separator at all. The leading spaces in the PL/SQL pieces are therefore
// needed: without them "BEGIN" would run into the name after it.
QString joinedBlock(std::initializer_list<const char *> lines)
{
    QString text;
    for (const char *l : lines)
        text += QString::fromUtf8(l);
    return text;
}
}

const QString TF_Erro::AccountingMarker = QStringLiteral("CTB_ONLINE");

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TF_Erro>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The picture is painted once, at the size setupUi has just given the dialog; a later resize
    // would need a new one. Image1 then goes to the bottom of the stack so that it does not cover
    // the other controls.
    ui->Image1->setPixmap(backgroundPicture(size()));
    ui->Image1->lower();
    ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    // Enter (on the main keys or the keypad) closes the dialog like "&OK".
    ui->Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // A shortcut works only while its action belongs to a widget of the active window, and the
    // popup menu alone does not provide that.
    addAction(ui->Fechar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->Copiarinformaestcnicas1);
    PopupMenu1->addAction(ui->Fechar1);
    connect(ui->Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ui->Memo1->mapToGlobal(pos)); });

    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);
    connect(ui->Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(ui->Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
}

TF_Erro::~TF_Erro()
{
    // The handler must not outlive the dialog it calls.
    if (installedDialog == this) {
        ErrorGuard::setHandler(nullptr);
        installedDialog = nullptr;
    }
}

void TF_Erro::install(Database &db)
{
    // Only the address is kept, so db must outlive its use here or be replaced through
    // setDatabase.
    m_db = &db;
    installedDialog = this;
    ErrorGuard::setHandler([this](std::exception_ptr error, QWidget *origin) { Translate(origin, error); });
}

bool TF_Erro::isInstalled() const
{
    return installedDialog == this && ErrorGuard::hasCustomHandler();
}

void TF_Erro::setDatabase(Database *db)
{
    m_db = db;
}

Database *TF_Erro::database() const
{
    return m_db;
}

QString TF_Erro::shownMessage() const
{
    return ui->Memo1->toPlainText();
}

// The accounting marker is looked for in the raw text, before any translation could remove it.
// Such errors leave Memo1 and sMensagemTecnica as they were.
void TF_Erro::Translate(QWidget *sender, std::exception_ptr error)
{
    const QString text = ErrorGuard::messageOf(error);
    if (text.contains(AccountingMarker, Qt::CaseSensitive)) {
        ProcessarInconsistencias();
        return;
    }

    // Starts as the raw text; userMessage appends to it only when the translation itself fails.
    QString technical = text;
    const QString message = userMessage(text, technical);

    if (isVisible()) {
        // An error raised while the dialog is up (from its own event loop)
        // cannot reuse it: show it in a plain box rather than lose it, and
        // leave the texts of the error on display alone.
        Messages::show(sender, message, Messages::Kind::Error);
        return;
    }
    sMensagemTecnica = technical;
    ui->Memo1->setPlainText(message);
    ui->Memo1->moveCursor(QTextCursor::Start);

    // Subtracting the dialog's own centre gives its top-left corner: a 400 x 200 dialog on a 1920
    // x 1040 area has centres (199, 99) and (959, 519) and moves to (760, 420).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

// Runs while another error is being handled, so a failure in the lookup is caught here instead of
// replacing the error the user should see. A missing database is thrown inside the try to take the
// same path.
QString TF_Erro::userMessage(const QString &errorText, QString &technical)
{
    QString failure;
    try {
        if (!m_db)
            throw std::runtime_error("no database connection");
        Query q(*m_db);
        q.setName(QStringLiteral("Q_MensagemErro"));
        q.setSql({QStringLiteral("select nuvra.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        // The error text is bound, so quotes in it cannot break the statement.
        q.setParam(QStringLiteral("1"), errorText);
        q.open();
        const QString message = q.recordCount() > 0 ? q.asString(QStringLiteral("mensagem")) : QString();
        // No row, or a blank message, counts as no translation: the raw text is returned and
        // technical stays unchanged.
        if (!message.trimmed().isEmpty())
            return message;
        return errorText;
    } catch (...) {
        failure = ErrorGuard::messageOf(std::current_exception());
    }
    // The host could not translate the error: show it as raised, and keep
    // why the translation failed with the technical text.
    technical += QStringLiteral("\n\nmensagem_erro: ") + failure;
    return errorText;
}

void TF_Erro::SpeedButton1Click()
{
    // done ends the running exec. When the dialog is not on screen there is no loop to end, so
    // only the result is recorded.
    if (isVisible())
        done(QDialog::Accepted);
    else
        setResult(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList lines{
        QStringLiteral("****** Mensagem Exibida ******"),
        ui->Memo1->toPlainText(),
        QString(),
        QStringLiteral("****** Mensagem Técnica ******"),
        sMensagemTecnica,
    };
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Works in a fixed order: record the inconsistencies, list them, clear them. If recording fails,
// the exception leaves at once and neither of the later steps runs.
void TF_Erro::ProcessarInconsistencias()
{
    if (!m_db)
        throw std::runtime_error("no database connection for the accounting inconsistencies");

    {
        Query grava(*m_db);
        grava.setSqlText(joinedBlock({"BEGIN", "  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;", "END;"}));
        grava.execSql();
    }

    // Holds a failure of the list until the table has been cleared, and is rethrown at the end.
    std::exception_ptr pending;
    try {
        TF_ProcessarContabilizacaoInconsistencia form(*m_db);
        // Closing first makes open read the rows that have just been recorded.
        form.Q_Inconsistencia().close();
        form.Q_Inconsistencia().open();
        if (form.Q_Inconsistencia().recordCount() > 0)
            form.exec();
    } catch (...) {
        pending = std::current_exception();
    }

    // Always leave the table empty, also when the list failed.
    try {
        Query zera(*m_db);
        zera.setSqlText(joinedBlock({"BEGIN", "  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
                                     "  DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"}));
        zera.execSql();
    } catch (...) {
        // The earlier failure takes precedence: an error while clearing is passed on only when the
        // list itself succeeded.
        if (!pending)
            throw;
    }
    if (pending)
        std::rethrow_exception(pending);
}
