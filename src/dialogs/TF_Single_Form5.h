#pragma once

#include "dialogs/TF_Global_Form5.h"

#include <memory>

class QAbstractItemView;
class QKeyEvent;
class QMenu;
class QTableView;

namespace Ui { class TF_Single_Form5; }

// Base of the library's sizeable secondary windows: a "&Sair" button, Esc to
// close, and Enter that moves on like Tab (except in memos and database grids).
// The form sees every key before the focused control does.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    // A table view marked this way is a database grid: Enter moves its
    // selected column instead of the focus. Unmarked grids behave as edits.
    static void markAsDatabaseGrid(QTableView *grid);
    static bool isDatabaseGrid(const QWidget *widget);

public slots:
    void B_SairClick();
    void Sair1Click();

protected:
    // Creation step of this form, run once by its constructor; derived forms
    // run their own creation step from their constructors after it.
    void FormCreate();
    // Enter rule; returns true when the key was swallowed. Derived forms
    // that override it call the base first.
    virtual bool FormKeyPress(QWidget *focused, QKeyEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void moveToNextColumn(QTableView *grid);

    std::unique_ptr<Ui::TF_Single_Form5> ui;
    QMenu *PopupMenu3 = nullptr;
};
