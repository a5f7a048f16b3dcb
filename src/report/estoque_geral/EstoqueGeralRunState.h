#pragma once

#include <QString>

// What a run of report EST03 derives from the filters before it opens its
// statements (the IN-lists written, the line's key, the header texts of the
// multi-value filters). The window publishes the last run's under these names.
struct EstoqueGeralRunState
{
    double v_sequencialLinha = 0;              // the line's key, 0: every line
    bool vUtilizaFiltroLote = false;           // IN-list 1 holds the slaughter lots
    bool vUtilizaFiltroSIF = false;            // IN-list 2 holds the SIF numbers
    bool vUtilizaFiltroEspecieMovimento = false;   // IN-list 3 holds the movement kinds
    bool vUtilizaFiltroMixProduto = false;     // IN-list 4 holds the mix's products
    bool vUtilizaFiltroDataBase = false;       // the stock as it stood at the base date
    QString cabecalhoSIF;                      // the multi-value filters as the header prints them
    QString cabecalhoEspecieMovimento;
    QString cabecalhoMixProduto;
    QString cabecalhoLoteAbate;                // the slaughter lots, printed while vUtilizaFiltroLote
    // The days in stock as numbers (typed as text).
    double stockDaysFirst = 0;
    double stockDaysLast = 0;
};
