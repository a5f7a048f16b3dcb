#include "TF_Print_Form5.h"

#include "ui_TF_Print_Form5.h"

#include "i18n/Translator.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Glyphs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TF_Print_Form5>())
{
    DesignFont::install();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QPalette pal = ui->Panel_ToolBar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ui->Panel_ToolBar->setPalette(pal);
    const QList<QToolButton *> buttons{ui->B_Visualiza, ui->B_Imprime, ui->B_Exportar, ui->B_Envia, ui->B_Sair};
    for (QToolButton *b : buttons) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
        b->setPalette(p);
    }
    Glyphs::setUp(ui->B_Visualiza, Glyphs::visualiza());
    Glyphs::setUp(ui->B_Imprime, Glyphs::imprime());
    Glyphs::setUp(ui->B_Exportar, style()->standardIcon(QStyle::SP_DriveFDIcon));
    Glyphs::setUp(ui->B_Envia, style()->standardIcon(QStyle::SP_ArrowRight));
    Glyphs::setUp(ui->B_Sair, Glyphs::sair());

    connect(ui->B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(ui->B_Sair); });

    m_translator = new Translator(this, Est03I18n::printFormTable());
    m_translator->setObjectName(QStringLiteral("siLang_F_Print_Form5"));

    qApp->installEventFilter(this);
    FormCreate();
}

TF_Print_Form5::~TF_Print_Form5()
{
    qApp->removeEventFilter(this);
}

QWidget *TF_Print_Form5::clientArea() const
{
    return ui->pnlClient;
}

void TF_Print_Form5::FormCreate()
{
    // Let what is pending (the click that asked for this window) finish painting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The handlers reach a descendant's override at click time.
    EventoVisualizaFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject *sender) { B_ImprimeClick(sender); };
    connect(ui->B_Visualiza, &QToolButton::clicked, this, &TF_Print_Form5::GuardaVisualizaClick);
    connect(ui->B_Imprime, &QToolButton::clicked, this, &TF_Print_Form5::GuardaImprimeClick);
    BotaoClicado = false;
}

QObject *TF_Print_Form5::visualizaButton() const
{
    return ui->B_Visualiza;
}

void TF_Print_Form5::B_VisualizaClick(QObject *)
{
}

void TF_Print_Form5::B_ImprimeClick(QObject *)
{
}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::FormShow()
{
}

void TF_Print_Form5::GuardaVisualizaClick()
{
    guardedRun(EventoVisualizaFilho, ui->B_Visualiza);
}

void TF_Print_Form5::GuardaImprimeClick()
{
    guardedRun(EventoImprimeFilho, ui->B_Imprime);
}

void TF_Print_Form5::guardedRun(const std::function<void(QObject *)> &handler, QObject *sender)
{
    // The field being edited loses the focus first, so that its exit handler
    // (lookup, validation) runs before the run reads the filters. A field
    // that refused its value has said so: the run does not start on it.
    if (!FocusExit::leave(focusWidget()))
        return;
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // The run moves the focus through fields whose enter and exit switch the
    // key preview; a move the window does not see (made while a message or
    // the preview has the activation) would leave it switched.
    const bool keyPreview = m_keyPreview;
    std::exception_ptr error;
    try {
        if (handler)
            handler(sender);
    } catch (...) {
        error = std::current_exception();
    }
    m_keyPreview = keyPreview;
    BotaoClicado = false;
    if (error)
        ErrorGuard::report(error, this);
}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    if (!m_centred && !event->spontaneous()) {
        // Centred on the screen at its first show.
        m_centred = true;
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ErrorGuard::run(this, [this] { FormShow(); });
}

bool TF_Print_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_keyPreview) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Key preview: the window sees the key once, before the control that has the focus.
        if (w && w == QApplication::focusWidget() && w->window() == this)
            return FormKeyPress(w, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent *event)
{
    // Enter never presses a default button here, and Escape does not close
    // the window: the user's filters would be lost to a stray key (a second
    // Escape meant for the preview). "Sair" closes it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Print_Form5::FormKeyPress(QWidget *control, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control))
        return false;   // a memo takes Enter as a new line
    if (auto *grid = qobject_cast<QAbstractItemView *>(control)) {
        // A grid moves its selected column right, wrapping to the first.
        if (QAbstractItemModel *m = grid->model()) {
            const QModelIndex cur = grid->currentIndex();
            const int columns = m->columnCount(cur.parent());
            if (cur.isValid() && columns > 0)
                grid->setCurrentIndex(m->index(cur.row(), (cur.column() + 1) % columns, cur.parent()));
        }
        return false;
    }
    focusNextChild();
    return true;
}

QPrinter *TF_Print_Form5::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

QPrintDialog *TF_Print_Form5::printDialog()
{
    if (!m_printDialog) {
        m_printDialog = new QPrintDialog(printer(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}
