#pragma once

#include <QString>

// What a run of report EST03 keeps apart from the window's controls: written
// by the run dispatcher (and V_Id_EnderecoAlmoxarifado by the address field),
// read by the statements' preparation and the report headers. The window
// carries it, so the run never needs the window's own class.
struct EstoqueGeralRunState
{
    double v_sequencialLinha = 0;
    double vUtilizaFiltroLote = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    double vUtilizaFiltroDataBase = 0;
    QString cabecalhoSIF;
    QString cabecalhoEspecieMovimento;
    QString cabecalhoMixProduto;
    QString V_Id_EnderecoAlmoxarifado;
};

// Shows the blocked-production choice (the item index of
// grpbxProducaoBloqueada) on a report's check box and label: any element
// with visible, checked and caption.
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
