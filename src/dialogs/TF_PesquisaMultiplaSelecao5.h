#pragma once

#include "dialogs/LookupDialog.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class QItemSelection;
namespace Ui { class TF_PesquisaMultiplaSelecao5; }

enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

// Multi-select lookup: the user selects several rows of the grid (click,
// Ctrl+click, Shift+arrows, "Selecionar Tudo") and gets one column of each.
// Created for one use by its caller and released afterwards.
class TF_PesquisaMultiplaSelecao5 : public LookupDialogBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget *parent = nullptr, Database *database = nullptr);
    ~TF_PesquisaMultiplaSelecao5() override;

    // Shows the rows of SQL modally. On OK returns field ResultField (from 1)
    // of every selected row, in the order the rows were selected (empty when
    // none is); none when the user cancels.
    std::optional<QStringList> Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString &OrderField);

    // Selected rows, in the order they were selected.
    QList<int> linhasSelecionadas() const { return m_selecao; }

public slots:
    void B_SelecionarTudoClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);

protected:
    int localiza() override;
    void queryOpened() override;

private:
    void selecaoMudou(const QItemSelection &selecionadas, const QItemSelection &desmarcadas);

    std::unique_ptr<Ui::TF_PesquisaMultiplaSelecao5> ui;
    QList<int> m_selecao;
};
