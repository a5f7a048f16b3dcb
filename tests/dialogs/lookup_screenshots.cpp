// Saves a picture of each lookup dialog, filled from the test fixture, into
// the folder given as the first argument (docs/screenshots by default).
#include "LookupFixture.h"

#include "dialogs/PesquisaModelo.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>
#include <cstdio>

namespace
{
// Renders the dialog itself rather than copying the screen, so a window on top does not show in
// the picture. The file extension picks the image format, and a failed save comes back as false
// for main to collect.
bool salva(QDialog &d, const QString &arquivo)
{
    const bool ok = d.grab().save(arquivo);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(arquivo));
    return ok;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : qEnvironmentVariable("EST03_SOURCE_DIR", ".") + "/docs/screenshots";
    // Creates missing parent folders too, and an existing folder counts as success.
    QDir().mkpath(pasta);
    // Declared before the dialogs so that the database they point to outlives each of them.
    LookupFixture fx;
    bool ok = true;

    {
        TF_PesquisaGlobal5 d(nullptr, &fx.db);
        // Queued before Open, which blocks in the modal loop until quandoAberto has run this and
        // closed the dialog. The &= keeps an earlier failure.
        quandoAberto(d, [&] { ok &= salva(d, pasta + "/TF_PesquisaGlobal5.png"); });
        d.Open("SELECT /*PRG# 8303*/ * FROM (\n"
               "  SELECT codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha\n"
               "  UNION ALL SELECT 0, ' <Todas>' FROM dual) ORDER BY \"Linha\"",
               1, 2, 1, pgWordSearch, "");
    }
    {
        TF_PesquisaGlobal5Report d(nullptr, &fx.db);
        d.parametrosPesquisa.Sql = "select codigo_almoxarifado \"Código\", nome \"Descrição\", ativo\n"
                                   "  from nuvra_mat.almoxarifado order by codigo_almoxarifado";
        quandoAberto(d, [&] {
            // Both boxes: the inactive warehouses show in red.
            d.findChild<QCheckBox *>("chkInativos")->click();
            d.findChild<QTableView *>("cxGrid1")->setCurrentIndex(d.modelo()->index(1, 1));
            ok &= salva(d, pasta + "/TF_PesquisaGlobal5Report.png");
        });
        d.Open();
    }
    {
        TF_PesquisaGlobal5Report d(nullptr, &fx.db);
        d.parametrosPesquisa.Sql =
            "SELECT 0 SEL, codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha ORDER BY codigo_linha";
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        quandoAberto(d, [&] {
            // Rows count from 0 in codigo_linha order, so these are codes 1, 3 and 4, with code 2
            // left clear between them.
            for (int linha : {0, 2, 3})
                d.modelo()->setMarcada(linha, true);
            d.findChild<QTableView *>("cxGrid1")->setCurrentIndex(d.modelo()->index(3, 1));
            ok &= salva(d, pasta + "/TF_PesquisaGlobal5Report_marcas.png");
        });
        d.Open();
    }
    {
        TF_PesquisaMultiplaSelecao5 d(nullptr, &fx.db);
        quandoAberto(d, [&] {
            auto *g = d.findChild<QTableView *>("DBGrid1");
            // Newest lot first: rows 1, 3 and 4 are lots 2405, 2403 and 2402. Select without a
            // clear flag adds to the rows already chosen, and Rows widens the single cell to its
            // whole row.
            for (int linha : {1, 3, 4})
                g->selectionModel()->select(d.modelo()->index(linha, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ok &= salva(d, pasta + "/TF_PesquisaMultiplaSelecao5.png");
        });
        d.Open("select lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
               "  from nuvra_pec.lote_abate lo order by lo.data desc",
               1, 2, 3, pgWordSearchMultiplaSelecao, "");
    }
    return ok ? 0 : 1;
}
