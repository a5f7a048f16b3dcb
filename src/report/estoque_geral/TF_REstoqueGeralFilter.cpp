/*
 * Copies the EST03 window's controls into one EstoqueGeralFilter value and carries a run's answers
 * back to the window. filter() only reads: codes keep their typed text beside the converted
 * number, and memos become lists of lines. In the other direction, an EstoqueGeralField value is
 * mapped to its control, so a run can correct a text or move the focus without naming a widget. A
 * run that needs the last edit taken in must call leaveEditedField() before filter(), because exit
 * handlers may still change what the controls hold.
 */
#include "TF_REstoqueGeral.h"

#include "ui_TF_REstoqueGeral.h"

#include "data/Codes.h"

#include <QPlainTextEdit>

// The window's side of a run: the filters read from the controls as one
// value, and what the run asks of the window. This file and the window's own
// handlers are the only code that knows the controls.

namespace
{
// The typed text is kept even when it does not convert. Then valid is false and value is 0, so a
// reader must test valid before taking 0 as an entered code.
EstoqueGeralCode codeOf(const QLineEdit *edit, const QLabel *name, const QString &label)
{
    EstoqueGeralCode c;
    c.text = edit->text();
    const std::optional<qint64> v = codes::readCode(c.text);
    c.valid = v.has_value();
    c.value = v.value_or(0);
    c.name = name->text();
    c.label = label;
    return c;
}

EstoqueGeralPeriod periodOf(const QCheckBox *on, const DateEdit *first, const DateEdit *last)
{
    return EstoqueGeralPeriod{on->isChecked(), {first->date()}, {last->date()}};
}

// Empty parts are kept by the split: an empty memo gives a list with one empty string, not an
// empty list, and a trailing line break adds one more empty entry.
QStringList linesOf(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}
}

EstoqueGeralFilter TF_REstoqueGeral::filter()
{
    EstoqueGeralFilter f;
    // Each code with its field's caption, as the field's exit handler names it.
    f.company = codeOf(ui->edt_empresa, ui->Label4, ui->Label2->text());
    f.warehouse = codeOf(ui->Edt_Almoxarifado, ui->lbl_AlmoxarifadoDescricao, ui->lblAlmoxarifado->text());
    f.line = codeOf(ui->edLinha, ui->lblLinha, ui->Label3->text());
    f.chamber = codeOf(ui->edCamara, ui->lblCamara, ui->Label1->text());
    f.contract = codeOf(ui->edContrato, ui->lblContrato, ui->Label5->text());
    f.conservation = codeOf(ui->edtConservacao, ui->txtConservacao, ui->lblConservacao->text());
    f.product = codeOf(ui->EdtProduto, ui->Label8, ui->Label6->text());
    f.mixOn = ui->ckbMixProduto->isChecked();
    f.mix = codeOf(ui->edtMixProduto, ui->txtMixProduto, ui->ckbMixProduto->text().trimmed());

    f.sifs = linesOf(ui->MemoSIF);
    f.movementKinds = linesOf(ui->edtEspecieMovimento);
    f.slaughterLots = linesOf(ui->memoLoteAbate);

    f.tendal = ui->chkTendal->isChecked();
    f.desossa = ui->chkDesossa->isChecked();
    f.miudos = ui->chkMiudos->isChecked();
    f.subProduto = ui->chkSubProduto->isChecked();

    f.baseDateOn = ui->ckbDataBase->isChecked();
    f.baseDate.date = ui->edtDataBase->date();
    f.production = periodOf(ui->Chk_Periodo, ui->DT_Inicial, ui->DT_Final);
    f.packaging = periodOf(ui->chk_dataEmbalagem, ui->DT_EmbalagemInicio, ui->DT_EmbalagemFim);
    f.stockDaysFirstText = ui->EdtDiasEstoqueIni->text();
    f.stockDaysLastText = ui->EdtDiasEstoqueFim->text();

    f.availableForSale = ui->chkListarSomenteCaixasDisponivel->isChecked();
    // The cast relies on the radio items standing in the same order as the enum's values; moving
    // an item in the form changes the filter's meaning without a compile error.
    f.blocked = static_cast<EstoqueGeralBlocked>(ui->grpbxProducaoBloqueada->itemIndex());
    f.groupAddressed = ui->chkAgruparEnderecadas->isChecked();

    f.quebra = estoque_geral::breakAt(ui->cmbQuebra->currentIndex());
    // The two groups test index 0 in opposite senses. Only 0 gives Analitico and any other index
    // gives Sintetico; only 0 gives Codigo and any other index gives Alfabetica.
    f.layout = ui->rgTipoRelatorio->itemIndex() == 0 ? EstoqueGeralLayout::Analitico : EstoqueGeralLayout::Sintetico;
    f.order = ui->rgOrdenacao->itemIndex() != 0 ? EstoqueGeralOrder::Alfabetica : EstoqueGeralOrder::Codigo;

    f.address = codeOf(ui->Edt_Endereco, ui->Lbl_Endereco, ui->Label12->text());
    // The id comes from the window's member, not from a control, so it must already match the
    // address text when filter() runs.
    f.addressId = V_Id_EnderecoAlmoxarifado;
    // isVisibleTo(this) asks whether the panel would show with the window shown, so the answer
    // does not depend on the window itself being visible.
    f.structuredAddress = ui->Pnl_EstruturaEndereco->isVisibleTo(this);
    f.street = ui->Edt_CamaraRua->text();
    f.column = ui->Edt_CamaraColuna->text();
    f.level = ui->Edt_CamaraNivel->text();
    f.slot = ui->Edt_CamaraApto->text();
    return f;
}

// The run moves the focus on, so that the field being edited runs its exit handler.
void TF_REstoqueGeral::leaveEditedField()
{
    ui->edtEspecieMovimento->setFocus(Qt::OtherFocusReason);
}

// The date fields come back through the same QLineEdit pointer as the plain ones. A new enum value
// needs a case here before showText() can use it, since the fall-through result is null.
QLineEdit *TF_REstoqueGeral::fieldEdit(EstoqueGeralField field) const
{
    switch (field) {
    case EstoqueGeralField::Warehouse:
        return ui->Edt_Almoxarifado;
    case EstoqueGeralField::ProductionFirst:
        return ui->DT_Inicial;
    case EstoqueGeralField::PackagingFirst:
        return ui->DT_EmbalagemInicio;
    case EstoqueGeralField::StockDaysFirst:
        return ui->EdtDiasEstoqueIni;
    case EstoqueGeralField::StockDaysLast:
        return ui->EdtDiasEstoqueFim;
    }
    return nullptr;
}

void TF_REstoqueGeral::showText(EstoqueGeralField field, const QString &text)
{
    fieldEdit(field)->setText(text);
    // A warehouse set to all warehouses shows so beside it, as the field
    // shows it when left with 0 (no company is read for all warehouses).
    if (field == EstoqueGeralField::Warehouse && text == QLatin1String("0"))
        PesquisaAlmoxarifado(0, text, false);
}

void TF_REstoqueGeral::focusField(EstoqueGeralField field)
{
    // A disabled control, or one set to take no focus, is passed over and the focus stays where it
    // was. The two date cases below set the focus without this test.
    auto focus = [](QWidget *w) {
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
    };
    switch (field) {
    case EstoqueGeralField::Warehouse:
        focus(ui->Edt_Almoxarifado);
        break;
    case EstoqueGeralField::ProductionFirst:
        ui->DT_Inicial->setFocus(Qt::OtherFocusReason);
        break;
    case EstoqueGeralField::PackagingFirst:
        ui->DT_EmbalagemInicio->setFocus(Qt::OtherFocusReason);
        break;
    case EstoqueGeralField::StockDaysFirst:
        focus(ui->EdtDiasEstoqueIni);
        break;
    case EstoqueGeralField::StockDaysLast:
        focus(ui->EdtDiasEstoqueFim);
        break;
    }
}

// The window inherits the run state. The cast limits the assignment to that base part, so the
// widgets and the window's other members stay untouched.
void TF_REstoqueGeral::publishRunState(const EstoqueGeralRunState &state)
{
    static_cast<EstoqueGeralRunState &>(*this) = state;
}
