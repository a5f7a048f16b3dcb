#include "dialogs/TF_Global_Form5.h"

#include "ui_TF_Global_Form5.h"

#include <QAction>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TF_Global_Form5>())
{
    ui->setupUi(this);
    // Single border: the frame keeps the size it was designed with.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(398, 210);

    // A panel cannot be placed into a tool bar from the designer file.
    auto *separator = new QFrame(ui->ToolBar1);
    separator->setObjectName(QStringLiteral("Panel_Separator_1"));
    separator->setFixedWidth(1);
    separator->setFrameShape(QFrame::NoFrame);
    ui->ToolBar1->addWidget(separator);

    applyWhiteBackground();
}

TF_Global_Form5::~TF_Global_Form5() = default;

QToolBar *TF_Global_Form5::toolBar() const
{
    return ui->ToolBar1;
}

QWidget *TF_Global_Form5::clientArea() const
{
    return ui->clientArea;
}

void TF_Global_Form5::applyWhiteBackground()
{
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(ui->Panel_ToolBar),
                       static_cast<QWidget *>(ui->Panel_TopToolBar), static_cast<QWidget *>(ui->ToolBar1)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::white);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    // The tool bar draws its own gradient under some styles; keep it plain white.
    // Glyph above the caption must fit the 26-pixel button height.
    ui->ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: 0px; spacing: 0px; }"));
}

void TF_Global_Form5::styleToolButton(QToolButton *button, int width)
{
    button->setParent(ui->ToolBar1);
    button->setFixedSize(width, ToolButtonHeight);
    button->setIconSize(QSize(12, 12));
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->text().isEmpty())
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void TF_Global_Form5::addToolButton(QToolButton *button, bool dividerBefore, int width)
{
    styleToolButton(button, width);
    if (dividerBefore)
        ui->ToolBar1->addSeparator();
    ui->ToolBar1->addWidget(button);
}

void TF_Global_Form5::insertToolButtonFirst(QToolButton *button, int width)
{
    styleToolButton(button, width);
    const QList<QAction *> actions = ui->ToolBar1->actions();
    if (actions.isEmpty())
        ui->ToolBar1->addWidget(button);
    else
        ui->ToolBar1->insertWidget(actions.first(), button);
}
