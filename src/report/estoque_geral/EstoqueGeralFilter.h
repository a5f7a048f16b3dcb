#pragma once

#include "report/estoque_geral/EstoqueGeralBreaks.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The filters of one run of report EST03 as plain values: what the window
// showed when the run started, read once by the window (the only code that
// knows its controls), and what the run derives from it. The statements'
// preparation, the layouts and the header handlers read this value, never a
// widget, so they can be driven without a window.

// A code field: the text as the user left it, the whole number it reads as,
// the name the window shows beside it, and the field's own caption.
struct EstoqueGeralCode
{
    QString text;
    qint64 value = 0;
    bool valid = true;   // the text reads as a whole number
    QString name;
    QString label = {};  // "Empresa": what a message about the field calls it (none in a value built by hand)

    // "text - name", as the report headers print a chosen code.
    QString caption() const { return text + QStringLiteral(" - ") + name; }
};

// A date field: Null while empty.
struct EstoqueGeralDate
{
    QDate date;

    bool isEmpty() const { return !date.isValid(); }
    QVariant value() const { return date.isValid() ? QVariant(date) : QVariant(); }
    // The same at midnight, for the parameters compared with a date and time.
    QVariant dateTime() const { return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(); }
    QString text() const { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
};

// A period with its check box; the dates are kept also while it is off.
struct EstoqueGeralPeriod
{
    bool on = false;
    EstoqueGeralDate first;
    EstoqueGeralDate last;

    // "first a last", as the headers print a period.
    QString caption() const { return first.text() + QStringLiteral(" a ") + last.text(); }
};

// Item indexes of the window's radio groups.
enum class EstoqueGeralLayout { Analitico = 0, Sintetico = 1 };                // rgTipoRelatorio
enum class EstoqueGeralOrder { Codigo = 0, Alfabetica = 1 };                   // rgOrdenacao
enum class EstoqueGeralBlocked { Listar = 0, NaoListar = 1, Somente = 2 };     // grpbxProducaoBloqueada

struct EstoqueGeralFilter
{
    // Codes, each with the name shown beside its field.
    EstoqueGeralCode company;        // edt_empresa, Label4
    EstoqueGeralCode warehouse;      // Edt_Almoxarifado, lbl_AlmoxarifadoDescricao
    EstoqueGeralCode line;           // edLinha, lblLinha
    EstoqueGeralCode chamber;        // edCamara, lblCamara (-1: no chamber)
    EstoqueGeralCode contract;       // edContrato, lblContrato (-1: no contract)
    EstoqueGeralCode conservation;   // edtConservacao, txtConservacao
    EstoqueGeralCode product;        // EdtProduto, Label8
    bool mixOn = false;              // ckbMixProduto
    EstoqueGeralCode mix;            // edtMixProduto, txtMixProduto (read while mixOn)

    // Multi-value filters, one typed line each (blank lines included).
    QStringList sifs;                // MemoSIF
    QStringList movementKinds;       // edtEspecieMovimento
    QStringList slaughterLots;       // memoLoteAbate

    // Product classes.
    bool tendal = true;              // chkTendal
    bool desossa = true;             // chkDesossa
    bool miudos = true;              // chkMiudos
    bool subProduto = true;          // chkSubProduto

    bool baseDateOn = false;         // ckbDataBase
    EstoqueGeralDate baseDate;       // edtDataBase
    EstoqueGeralPeriod production;   // Chk_Periodo, DT_Inicial, DT_Final
    EstoqueGeralPeriod packaging;    // chk_dataEmbalagem, DT_EmbalagemInicio, DT_EmbalagemFim
    QString stockDaysFirstText;      // EdtDiasEstoqueIni, as typed
    QString stockDaysLastText;       // EdtDiasEstoqueFim, as typed

    bool availableForSale = false;   // chkListarSomenteCaixasDisponivel
    EstoqueGeralBlocked blocked = EstoqueGeralBlocked::Listar;
    bool groupAddressed = false;     // chkAgruparEnderecadas

    EstoqueGeralBreak quebra = EstoqueGeralBreak::Linha;   // cmbQuebra
    EstoqueGeralLayout layout = EstoqueGeralLayout::Sintetico;
    EstoqueGeralOrder order = EstoqueGeralOrder::Codigo;

    // The chamber-and-address break: an address code, or the parts of a
    // structured address when the chamber has a structure.
    EstoqueGeralCode address;        // Edt_Endereco, Lbl_Endereco
    QString addressId;               // V_Id_EnderecoAlmoxarifado, set by the address field
    bool structuredAddress = false;  // Pnl_EstruturaEndereco shown
    QString street, column, level, slot;   // Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto

    bool analitico() const { return layout == EstoqueGeralLayout::Analitico; }
    bool alphabetical() const { return order == EstoqueGeralOrder::Alfabetica; }
};

// Everything one run's statements and layouts read.
struct EstoqueGeralRunValues
{
    EstoqueGeralFilter filter;
    EstoqueGeralRunState derived;
};

// Shows the blocked-production choice on a report's check box and label: any
// element with visible, checked and caption.
template<class Element>
void marcaProducaoBloqueada(int choice, Element *Caixa, Element *Rotulo)
{
    switch (choice) {
    case 0:
        Caixa->visible = true;
        Caixa->checked = true;
        Rotulo->visible = true;
        Rotulo->caption = QStringLiteral("Listar Caixas com produção \"Bloqueada\"");
        break;
    case 1:
        Caixa->visible = false;
        Caixa->checked = false;
        Rotulo->visible = false;
        Rotulo->caption = QString();
        break;
    case 2:
        Caixa->visible = true;
        Caixa->checked = true;
        Rotulo->visible = true;
        Rotulo->caption = QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"");
        break;
    default:
        break;
    }
}
