#include "dialogs/TF_Single_Form5.h"

#include "ui_TF_Single_Form5.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace
{
constexpr const char *DatabaseGridProperty = "est03DatabaseGrid";

// The grid a focused widget belongs to: the grid itself, or the grid whose
// cell editor has the focus.
QTableView *owningDatabaseGrid(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (TF_Single_Form5::isDatabaseGrid(w))
            return static_cast<QTableView *>(w);
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}
}

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
    , ui(std::make_unique<Ui::TF_Single_Form5>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TF_Single_Form5"));

    // Sizeable, with system menu and minimise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    applyWhiteBackground();

    // Flat, bold navy, glyph above the caption.
    QPalette buttonPal = ui->B_Sair->palette();
    buttonPal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    ui->B_Sair->setPalette(buttonPal);
    ui->B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    insertToolButtonFirst(ui->B_Sair, 65);
    connect(ui->B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(ui->Sair1);
    // The window carries the action so that Esc works from every control.
    addAction(ui->Sair1);
    connect(ui->Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // Key preview: the form looks at each key before the focused control.
    qApp->installEventFilter(this);

    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::markAsDatabaseGrid(QTableView *grid)
{
    grid->setProperty(DatabaseGridProperty, true);
}

bool TF_Single_Form5::isDatabaseGrid(const QWidget *widget)
{
    return qobject_cast<const QTableView *>(widget) && widget->property(DatabaseGridProperty).toBool();
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_SairClick();
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // Only the first delivery (to the focused control) of a key in this window;
    // the same event is offered again to each parent it propagates to.
    if (target != QApplication::focusWidget() || target->window() != this)
        return false;
    return FormKeyPress(target, key);
}

bool TF_Single_Form5::FormKeyPress(QWidget *focused, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (QTableView *grid = owningDatabaseGrid(focused)) {
        moveToNextColumn(grid);
        return false;   // the grid still gets the key
    }
    if (isMemo(focused))
        return false;   // a new line
    event->accept();
    focusNextChild();
    return true;
}

void TF_Single_Form5::moveToNextColumn(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return;
    QHeaderView *header = grid->horizontalHeader();
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row >= model->rowCount())
        return;

    // Columns in the order the user sees them, hidden ones skipped.
    const int count = header->count();
    int visual = current.isValid() ? header->visualIndex(current.column()) : -1;
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            grid->setCurrentIndex(model->index(row, logical, current.parent()));
            return;
        }
    }
}
