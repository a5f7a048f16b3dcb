// How much the single-choice lookup adds to its query on a long list: the
// time from Open to a filled, shown grid and the time of one search, each
// against the bare query over the same rows.
// Usage: bench_lookup [rows] (default 100000)
#include "LookupFixture.h"

#include "dialogs/PesquisaModelo.h"
#include "dialogs/PesquisaSql.h"
#include "dialogs/TF_PesquisaGlobal5.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plug-in when constructed. A platform
    // set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    LookupFixture fx;
    fx.exec("CREATE TABLE NUVRA_VEN__PRODUTO (CODIGO_PRODUTO INTEGER, DESCRICAO TEXT)");
    // Row 1 is emitted before the limit is tested, so even 0 rows asked gives one. 100003 is
    // prime, so up to that many rows the numbers are all different and scattered: 1 gives 7919, 2
    // gives 15838, 13 gives 2944.
    fx.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                           "INSERT INTO NUVRA_VEN__PRODUTO SELECT i, 'PRODUTO ' || (i * 7919 % 100003) || ' CORTE' FROM c")
                .arg(n));
    const QString sql = "SELECT codigo_produto \"Código Produto\", descricao \"Descrição\" FROM nuvra_ven.produto";

    // The clock starts after the text and parameter are set, so preparing them is not counted. The
    // value is bound only if the statement has that parameter: the plain listing is run without
    // it.
    auto bare = [&](const QStringList &linhas, const QString &valor) {
        Query q(fx.db);
        q.setSql(linhas);
        if (q.hasParam(Pesquisa::ParametroValor))
            q.setParam(Pesquisa::ParametroValor, valor);
        QElapsedTimer t;
        t.start();
        q.open();
        return std::make_pair(t.nsecsElapsed() / 1e6, q.recordCount());
    };

    QStringList linhas = Pesquisa::envolve(sql, "Código Produto");
    const auto [bareOpen, linhasTotal] = bare(linhas, QString());
    // aplicaBusca changes the list it is given and returns the value to bind, so it works on a
    // copy.
    QStringList busca = linhas;
    const QString valor = Pesquisa::aplicaBusca(busca, "Descrição", Pesquisa::Caixa::Maiusculas, "Contendo", "99 c");
    const auto [bareSearch, achadas] = bare(busca, valor);

    TF_PesquisaGlobal5 d(nullptr, &fx.db);
    QElapsedTimer t;
    double dialogOpen = 0, dialogSearch = 0;
    int linhasDialogo = 0, achadasDialogo = 0;
    // Registered before Open, but it reads t only when called, so the t.start() just before Open
    // is its zero point.
    quandoAberto(d, [&] {
        dialogOpen = t.nsecsElapsed() / 1e6;
        linhasDialogo = d.modelo()->rowCount();
        auto *c1 = d.findChild<QComboBox *>("ComboBox1");
        // These choices must match the bare search, Descrição with Contendo, or the row counts
        // compared at the end differ.
        c1->setCurrentIndex(1);
        d.findChild<QComboBox *>("ComboBox2")->setCurrentIndex(2);
        d.findChild<QLineEdit *>("Word_Search")->setText("99 c");
        QElapsedTimer s;
        s.start();
        d.B_LocalizaClick();
        dialogSearch = s.nsecsElapsed() / 1e6;
        achadasDialogo = d.modelo()->rowCount();
    });
    t.start();
    d.Open(sql, 1, 2, 3, pgWordSearch, "Código Produto");

    std::printf("rows %d\n", linhasTotal);
    std::printf("open:   bare query %8.1f ms, dialog to shown grid %8.1f ms (%d rows), ratio %.2f\n", bareOpen,
                dialogOpen, linhasDialogo, dialogOpen / bareOpen);
    std::printf("search: bare query %8.1f ms, dialog search        %8.1f ms (%d of %d rows), ratio %.2f\n",
                bareSearch, dialogSearch, achadasDialogo, achadas, dialogSearch / bareSearch);
    // The ratios mean something only if both sides handled the same rows. The dialog's counts
    // start at 0 and the table has at least one row, so a dialog that never opened fails too.
    return linhasDialogo == linhasTotal && achadasDialogo == achadas ? 0 : 1;
}
