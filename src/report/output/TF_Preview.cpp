/*
 * Shows a report in a maximized modal window, with buttons, a pop-up menu, shortcuts and keys that
 * all end in calls to the embedded viewer. Execute() attaches the report first; showing the window
 * then puts the focus in the page box, and that first entry starts the generation. The viewer's
 * signals feed the page number and status text back to the window. The page box keeps the keyboard
 * focus and its key presses are filtered, so arrows and page keys move the report instead of
 * editing the number. Closing discards whatever is still being generated.
 */
#include "report/output/TF_Preview.h"
#include "ui_TF_Preview.h"

#include "dialogs/TNumEdit.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Messages.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TF_Preview>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    ui->B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The printer of the report window's own "Imprime".
    ui->B_Imprime->setIcon(Glyphs::imprime());
    ui->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    ui->SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));

    TNumEdit *e = ui->NumEdit1;
    e->setDecimals(0);
    e->setAlignment(Qt::AlignCenter);
    e->setValue(1);
    // The filter lets the window see the box's keys before the box does; without it the arrow and
    // page keys would not reach NumEdit1KeyDown().
    e->installEventFilter(this);
    setFocusProxy(e);
    // The window's pop-up menu answers a right click anywhere, the page box included.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    ui->AdrockComboBox1->setContextMenuPolicy(Qt::NoContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // One action serves both the menu and the shortcut. The handler runs inside ErrorGuard because
    // an exception must not escape from a slot into Qt's event loop.
    const auto item = [this](const QString &name, const QString &text, const QKeySequence &key, void (TF_Preview::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);   // the shortcuts work anywhere in the window
        connect(a, &QAction::triggered, this, [this, slot] { ErrorGuard::run(this, [&] { (this->*slot)(); }); });
    };
    item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Preview::Imprime1Click);
    PopupMenu1->addSeparator();
    item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::Irparapgina1Click);
    item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TF_Preview::Zoom1Click);
    PopupMenu1->addSeparator();
    item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click);

    // Wraps a handler for connect(). The inner lambda copies the member pointer, since it is
    // called long after this local function object is gone.
    const auto guard = [this](void (TF_Preview::*slot)()) {
        return [this, slot] { ErrorGuard::run(this, [&] { (this->*slot)(); }); };
    };
    connect(ui->B_Sair, &QToolButton::clicked, this, guard(&TF_Preview::B_SairClick));
    connect(ui->B_Imprime, &QToolButton::clicked, this, guard(&TF_Preview::B_ImprimeClick));
    connect(ui->SpeedButton3, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton3Click));
    connect(ui->SpeedButton4, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton4Click));
    connect(ui->SpeedButton5, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton5Click));
    connect(ui->SpeedButton6, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton6Click));
    connect(e, &TNumEdit::entered, this, guard(&TF_Preview::NumEdit1Enter));
    connect(e, &TNumEdit::exited, this, guard(&TF_Preview::NumEdit1Exit));
    connect(ui->ppViewer1, &report::ReportViewer::pageChanged, this, guard(&TF_Preview::ppViewer1PageChange));
    connect(ui->ppViewer1, &report::ReportViewer::statusChanged, this, guard(&TF_Preview::ppViewer1StatusChange));
    // activated is sent only for a user's choice, so the setCurrentIndex(0) in FormShow() does not
    // run the zoom handler.
    connect(ui->AdrockComboBox1, &QComboBox::activated, this, guard(&TF_Preview::AdrockComboBox1Change));
    // A print the viewer cannot do is refused with its reason.
    connect(ui->ppViewer1, &report::ReportViewer::printRefused, this,
            [this](const QString &reason) { Messages::warning(this, reason); });
    // The rest of the report is laid out in the background: its errors reach the error handler too.
    ui->ppViewer1->setErrorHandler([this](std::exception_ptr error) { ErrorGuard::run(this, [&] { std::rethrow_exception(error); }); });
}

// Defined here because std::unique_ptr needs the complete Ui::TF_Preview to delete it, and only
// the generated header included above provides that.
TF_Preview::~TF_Preview() = default;

report::ReportViewer *TF_Preview::viewer() const { return ui->ppViewer1; }
TNumEdit *TF_Preview::pageEdit() const { return ui->NumEdit1; }

void TF_Preview::attach(report::Report *Report) { ui->ppViewer1->setReport(Report); }

// The report must be attached before exec(), since showing the window already leads to generate().
// The call returns when the window closes, with the dialog's result.
int TF_Preview::Execute(report::Report *Report)
{
    attach(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Accepting, rejecting and closing a visible dialog all pass through done(), so the discard placed
// here covers each of them, and it comes before the base class ends the dialog.
void TF_Preview::done(int result)
{
    // Nothing more is laid out (or printed) for a window that is going away.
    ui->ppViewer1->discardGeneration();
    QDialog::done(result);
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps such a restore from starting the report again.
    if (!event->spontaneous())
        FormShow();
}

void TF_Preview::FormShow()
{
    // The flag must be cleared before the focus is set below, because entering the page box is
    // what starts the generation. In the other order, a second showing would find it still true
    // and generate nothing.
    Executed = false;
    ui->AdrockComboBox1->setCurrentIndex(0);   // the viewer starts at page width
    ui->NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter()
{
    // The box is entered many times while the window is open, after each zoom choice for example;
    // only the first entry after FormShow() generates.
    if (Executed)
        return;
    // Set before the call, so that a further entry during generate() does not start a second one.
    Executed = true;
    ui->ppViewer1->generate();
}

// Runs both when the box is left and on Enter. With 12 pages and 40 typed, the viewer stops at 12
// and the box is set to 12. While there are no pages yet, the typed number is left as it is.
void TF_Preview::NumEdit1Exit()
{
    report::ReportViewer *v = ui->ppViewer1;
    v->gotoPage(int(ui->NumEdit1->value()));
    // A number outside the report shows the nearest page; the box tells which.
    if (int(ui->NumEdit1->value()) != v->absolutePageNo() && v->pageCount() > 0)
        ui->NumEdit1->setValue(v->absolutePageNo());
}

void TF_Preview::ppViewer1PageChange() { ui->NumEdit1->setValue(ui->ppViewer1->absolutePageNo()); }

void TF_Preview::ppViewer1StatusChange() { ui->L_Status->setText(ui->ppViewer1->statusText()); }

// The choice is recognised by its text, so the captions here must match the form's items exactly.
// A percentage loses its last character before conversion: "75%" becomes 75. A text that fits no
// case leaves the zoom as it was.
void TF_Preview::AdrockComboBox1Change()
{
    report::ReportViewer *v = ui->ppViewer1;
    const QString t = ui->AdrockComboBox1->currentText();
    if (t == QStringLiteral("Largura da Página"))
        v->setZoomMode(report::ReportViewer::ZoomMode::PageWidth);
    else if (t == QStringLiteral("Página Inteira"))
        v->setZoomMode(report::ReportViewer::ZoomMode::WholePage);
    else if (t == QStringLiteral("Tamanho Normal"))
        v->setZoomPercent(100);
    else if (t.endsWith(u'%'))
        v->setZoomPercent(t.chopped(1).toInt());
    // The focus goes back to the page box because the scrolling keys are handled only there.
    ui->NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click() { ui->ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ui->ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ui->ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ui->ppViewer1->lastPage(); }
void TF_Preview::B_ImprimeClick() { ui->ppViewer1->print(); }
void TF_Preview::B_SairClick() { close(); }
// The menu item presses the button instead of printing itself, so it does nothing while the button
// is disabled. Sair1Click() works the same way.
void TF_Preview::Imprime1Click() { ui->B_Imprime->click(); }
void TF_Preview::Irparapgina1Click() { ui->NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click() { ui->AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click() { ui->B_Sair->click(); }

// Moves by the bar's own step: 10 increments with a single step of 20 move 200. setValue() keeps
// the result within the bar's range, so no limit is tested here.
void TF_Preview::scrollBy(int increments, Qt::Orientation o)
{
    QScrollBar *bar = o == Qt::Vertical ? ui->ppViewer1->verticalScrollBar() : ui->ppViewer1->horizontalScrollBar();
    bar->setValue(bar->value() + increments * bar->singleStep());
}

// Returns true for a key that was used up here. Other keys return false and go on to the box,
// which is how digits still reach it.
bool TF_Preview::NumEdit1KeyDown(QKeyEvent *event)
{
    report::ReportViewer *v = ui->ppViewer1;
    QScrollBar *vbar = v->verticalScrollBar();
    // The keypad flag is removed so that Ctrl+Home on the keypad compares equal to plain Ctrl. Any
    // further modifier, such as Shift, makes the test false.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        // Page Up scrolls inside the page until its top, and only then turns to the prior page,
        // shown from its bottom so that reading goes on without a gap. Page Down mirrors this.
        if (vbar->value() > vbar->minimum()) {
            scrollBy(-10, Qt::Vertical);
        } else {
            const int before = v->absolutePageNo();
            v->priorPage();
            // On the first page priorPage() has nowhere to go and the number stays the same.
            // Without this comparison the view would jump to the bottom of that page.
            if (v->absolutePageNo() != before)
                vbar->setValue(vbar->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vbar->value() < vbar->maximum()) {
            scrollBy(10, Qt::Vertical);
        } else {
            const int before = v->absolutePageNo();
            v->nextPage();
            // The same test at the other end: when no next page was reached, the view stays at the
            // bottom instead of jumping back to the top.
            if (v->absolutePageNo() != before)
                vbar->setValue(vbar->minimum());
        }
        return true;
    case Qt::Key_End:
        if (ctrl)
            v->lastPage();
        else
            vbar->setValue(vbar->maximum());
        return true;
    case Qt::Key_Home:
        if (ctrl)
            v->firstPage();
        else
            vbar->setValue(vbar->minimum());
        return true;
    case Qt::Key_Left:
        scrollBy(-1, Qt::Horizontal);
        return true;
    case Qt::Key_Right:
        scrollBy(1, Qt::Horizontal);
        return true;
    case Qt::Key_Up:
        scrollBy(-1, Qt::Vertical);
        return true;
    case Qt::Key_Down:
        scrollBy(1, Qt::Vertical);
        return true;
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->NumEdit1) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Ctrl+Z is the window's zoom shortcut, not the box's undo.
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Z && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                // Returning true keeps the event from the box, which would otherwise claim Ctrl+Z
                // for itself; ignoring it leaves the key free to trigger the window's shortcut.
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            // The result leaves the guarded lambda through this variable. It starts as false, so a
            // handler that throws before returning counts the key as not used.
            bool consumed = false;
            ErrorGuard::run(this, [&] { consumed = NumEdit1KeyDown(static_cast<QKeyEvent *>(event)); });
            return consumed;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The page and zoom boxes have their own menus switched off in the constructor, so their right
// clicks are passed up to this handler. The position is global because exec() places the menu in
// screen coordinates.
void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}
