#pragma once

#include "dialogs/LookupDialog.h"

#include <QVariant>
#include <memory>

namespace Ui { class TF_PesquisaGlobal5; }

enum pgStyle { pgSingle, pgWordSearch };

// Single-choice lookup: lists the rows of the caller's SELECT, lets the user
// narrow them by a column, an operator and a text, or sort them by a column
// title, and returns one column of the accepted row.
class TF_PesquisaGlobal5 : public LookupDialogBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr, Database *database = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the rows of SQL modally. Returns field ResultField (from 1, in the
    // order of the SELECT list) of the accepted row, or Null (an invalid
    // QVariant) when the user cancels or accepts an empty list.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);

public slots:
    void QueryAfterOpen();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);

protected:
    int localiza() override;
    void queryOpened() override;

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal5> ui;
};

// The shared instance: created at the library's start-up, freed by LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
