/*
 * Checks TF_PesquisaGlobal5Report, a lookup dialog that takes its input from the
 * parametrosPesquisa member and returns an optional list of codes. A test fills in the parameters,
 * registers a lambda with quandoAberto and calls Open; the lambda works the form while Open waits
 * and copies the state into locals for later checks. No value means cancelled or failed, whereas
 * an empty list is a valid answer when nothing was marked. Open puts the parameters back to their
 * defaults, so they have to be set again before the next call. The tests cover the active/inactive
 * filter, the check marks and the failure paths.
 */
#include "LookupFixture.h"

#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{
// A warehouse lookup like the filter form's, with the active flag read
// through a table alias as the address lookup does ("e.ATIVO").
const QString SqlAlmox = QStringLiteral(
    "select e.codigo_almoxarifado \"Código\", e.nome \"Descrição\", e.ATIVO\n"
    "  from nuvra_mat.almoxarifado e\n"
    " where e.codigo_empresa = '1'\n"
    " order by e.codigo_almoxarifado");
// A list with check marks: SEL first, no active flag.
const QString SqlMarcas = QStringLiteral(
    "SELECT 0 SEL, codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha ORDER BY codigo_linha");

using T = TF_PesquisaGlobal5Report;

// Column 0 holds the check mark, so the codes start at primeiraColunaDados.
QStringList codigos(const T &d)
{
    QStringList l;
    for (int i = 0; i < d.modelo()->rowCount(); ++i)
        l << d.modelo()->data(d.modelo()->index(i, T::primeiraColunaDados)).toString();
    return l;
}

// Asks the drawing rule for the colour of each row as if it were not selected, because selection
// has its own colours and would hide the red. Returns the codes of the rows drawn in red.
QStringList vermelhas(const T &d)
{
    QStringList l;
    for (int i = 0; i < d.modelo()->rowCount(); ++i)
        if (d.cxGrid1DBTableView1CustomDrawCell(i, false).texto == QColor(Qt::red))
            l << d.modelo()->data(d.modelo()->index(i, T::primeiraColunaDados)).toString();
    return l;
}
}

// Each test builds its own dialog, so check boxes and marks do not carry over between tests; the
// database fixture is shared.
class TstPesquisaGlobal5Report : public QObject
{
    Q_OBJECT
private:
    LookupFixture *fx = nullptr;

    // Stops the program if the widget is missing, so the result can be used without a null check.
    template<class W> W *w(QDialog &d, const char *nome)
    {
        W *p = d.findChild<W *>(QString::fromLatin1(nome));
        if (!p)
            qFatal("widget %s not found", nome);
        return p;
    }

    // The state parametrosPesquisa must be in after Open, whether the user accepted, cancelled or
    // the query failed. Without the reset, settings from one caller would leak into the next.
    static void comparaPadroes(const TParametrosPesquisa &p)
    {
        QCOMPARE(p.Sql, QString());
        QCOMPARE(p.ResultField.toInt(), 1);
        QCOMPARE(p.DefaultField.toInt(), 2);
        QCOMPARE(p.DefaultOperator.toInt(), 3);
        QCOMPARE(p.nomeCampoAtivo, QString());
        QCOMPARE(p.Style, pgWordSearch);
        QCOMPARE(p.utilizaMultiplasSelecao, false);
    }

private slots:
    void initTestCase() { fx = new LookupFixture; }
    void cleanupTestCase() { delete fx; }
    // Drops a handler that refers to locals of the finished test.
    void cleanup() { ErrorGuard::setHandler(nullptr); }

    // The statement selects an ATIVO column, which brings up the panel with the two check boxes.
    // The list opens with active rows only, and ticking the second box adds the inactive ones,
    // drawn in red.
    void activeFilterListsActiveRowsFirst()
    {
        // Records the messages shown while it exists, so it is created before Open and checked
        // after it.
        MessageRecorder mensagens;
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        bool ativos = false, inativos = true, painel = false;
        QStringList inicio, vermelhasInicio, todas, vermelhasTodas;
        quandoAberto(d, [&] {
            painel = w<QWidget>(d, "pnlAtivo")->isVisible();
            ativos = w<QCheckBox>(d, "chkAtivos")->isChecked();
            inativos = w<QCheckBox>(d, "chkInativos")->isChecked();
            inicio = codigos(d);
            vermelhasInicio = vermelhas(d);
            // click() acts like the user and emits clicked, which setChecked would not do.
            w<QCheckBox>(d, "chkInativos")->click();
            todas = codigos(d);
            vermelhasTodas = vermelhas(d);
        });
        QVERIFY(!d.Open().has_value());
        QVERIFY(painel);
        QVERIFY(ativos);
        QVERIFY(!inativos);
        QCOMPARE(inicio, QStringList({"10", "11", "13"}));
        QCOMPARE(vermelhasInicio, QStringList());
        // Codes 12 and 14 are the inactive ones. They take their places in code order and are not
        // appended at the end.
        QCOMPARE(todas, QStringList({"10", "11", "12", "13", "14"}));
        QCOMPARE(vermelhasTodas, QStringList({"12", "14"}));
        QCOMPARE(mensagens.records().size(), 0);
    }

    void onlyInactive()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        QStringList inativas;
        quandoAberto(d, [&] {
            // The order matters: ticking the inactive box first means that at no time are both
            // boxes clear, a state the dialog answers with a message.
            w<QCheckBox>(d, "chkInativos")->click();
            w<QCheckBox>(d, "chkAtivos")->click();
            inativas = codigos(d);
        });
        d.Open();
        QCOMPARE(inativas, QStringList({"12", "14"}));
    }

    // Clearing the last ticked box brings up one information message with an OK button, and the
    // rows already listed stay as they were.
    void neitherBoxShowsMessageAndKeepsList()
    {
        MessageRecorder mensagens;
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        QStringList depois;
        quandoAberto(d, [&] {
            w<QCheckBox>(d, "chkAtivos")->click();
            depois = codigos(d);
        });
        d.Open();
        QCOMPARE(mensagens.records().size(), 1);
        QCOMPARE(mensagens.records().first().text, QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(mensagens.records().first().kind, Messages::Kind::Information);
        QCOMPARE(mensagens.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(depois, QStringList({"10", "11", "13"}));
    }

    // The first opening ends with only inactive rows shown. The second must not inherit that,
    // although it is the same dialog object.
    void reopenStartsWithActiveOnly()
    {
        MessageRecorder mensagens;
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        quandoAberto(d, [&] {
            w<QCheckBox>(d, "chkInativos")->click();
            w<QCheckBox>(d, "chkAtivos")->click();
        });
        d.Open();
        // The first Open cleared the statement along with the other parameters, so it has to be
        // given again.
        d.parametrosPesquisa.Sql = SqlAlmox;
        bool ativos = false, inativos = true;
        QStringList lista;
        quandoAberto(d, [&] {
            ativos = w<QCheckBox>(d, "chkAtivos")->isChecked();
            inativos = w<QCheckBox>(d, "chkInativos")->isChecked();
            lista = codigos(d);
        });
        d.Open();
        QVERIFY(ativos);
        QVERIFY(!inativos);
        QCOMPARE(lista, QStringList({"10", "11", "13"}));
        QCOMPARE(mensagens.records().size(), 0);
    }

    // Runs with the default parameters: column 2 is "Descrição" and operator 3 is "Contendo". The
    // ATIVO column is fetched for the filter but not offered for searching.
    void columnsAndDefaults()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        QStringList colunas, titulos;
        QString coluna, operador;
        QList<bool> ocultas;
        bool marcasVisiveis = true;
        quandoAberto(d, [&] {
            auto *c1 = w<QComboBox>(d, "ComboBox1");
            for (int i = 0; i < c1->count(); ++i)
                colunas << c1->itemText(i);
            coluna = c1->currentText();
            operador = w<QComboBox>(d, "ComboBox2")->currentText();
            auto *g = w<QTableView>(d, "cxGrid1");
            // Goes up to grdAtivo, the flag's own column, which gives the eleven entries compared
            // below.
            for (int c = 0; c <= T::grdAtivo; ++c)
                ocultas << g->isColumnHidden(c);
            titulos << d.modelo()->headerData(1, Qt::Horizontal).toString()
                    << d.modelo()->headerData(2, Qt::Horizontal).toString();
            marcasVisiveis = w<QWidget>(d, "pnlMultiplasSelecao")->isVisible();
        });
        d.Open();
        QCOMPARE(colunas, QStringList({"Código", "Descrição"}));
        QCOMPARE(coluna, QString("Descrição"));
        QCOMPARE(operador, QString("Contendo"));
        QCOMPARE(titulos, QStringList({"Código", "Descrição"}));
        // Check column hidden, two data columns, the rest and the flag hidden.
        QCOMPARE(ocultas, QList<bool>({true, false, false, true, true, true, true, true, true, true, true}));
        QVERIFY(!marcasVisiveis);
    }

    void singleChoiceReturnsCurrentRow()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        quandoAberto(d, [&] {
            // With active rows only the list is 10, 11, 13, so row 2 is code 13.
            w<QTableView>(d, "cxGrid1")->setCurrentIndex(d.modelo()->index(2, 1));
            d.B_OKClick();
        });
        // A single choice also comes back as a list, with one entry.
        const auto r = d.Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList({"13"}));
        comparaPadroes(d.parametrosPesquisa);
    }

    // A search that leaves one row accepts it without a further click, so the lambda does not
    // press OK.
    void oneRowFoundAcceptsAtOnce()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        quandoAberto(d, [&] {
            w<QLineEdit>(d, "Word_Search")->setText("expedi");
            d.B_LocalizaClick();
        });
        const auto r = d.Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList({"11"}));
    }

    void enterInSearchTextSearches()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlAlmox;
        quandoAberto(d, [&] {
            // The key press needs the focus, and the focus needs an active window.
            if (!QTest::qWaitForWindowActive(&d))
                return;
            auto *e = w<QLineEdit>(d, "Word_Search");
            e->setText("túnel");
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Return);
        });
        const auto r = d.Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList({"13"}));
    }

    // Calls the drawing rule on a dialog that was never opened, so the colours of a selected row
    // do not depend on any data.
    void selectedRowIsWhiteOnDarkBlue()
    {
        T d(nullptr, &fx->db);
        const auto c = d.cxGrid1DBTableView1CustomDrawCell(0, true);
        QCOMPARE(c.fundo, QColor(10, 36, 106));
        // The same colour packed into one number with red in the lowest byte: 10 + 36 * 256 + 106
        // * 65536 = 6956042.
        QCOMPARE(c.fundo.red() + c.fundo.green() * 256 + c.fundo.blue() * 65536, 6956042);
        QCOMPARE(c.texto, QColor(Qt::white));
    }

    // Each action is a verb with an optional argument that checkMarks interprets. Row arguments
    // count from 0 while the codes start at 1, so "marca 1" marks code 2.
    void checkMarks_data()
    {
        QTest::addColumn<QStringList>("acoes");
        QTest::addColumn<QStringList>("esperado");
        // Accepting without marks gives an empty list, not the missing value that stands for
        // cancel.
        QTest::newRow("none marked") << QStringList{} << QStringList{};
        QTest::newRow("select all") << QStringList{"todos"} << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("all then none") << QStringList{"todos", "nenhum"} << QStringList{};
        QTest::newRow("two marked, inverted")
            << QStringList{"marca 1", "marca 4", "inverte"} << QStringList{"1", "3", "4", "6", "7"};
        // Codes come back in list order and not in the order of the clicks: row 5 is clicked
        // first, yet the result is 3, 6.
        QTest::newRow("marked by click on the box") << QStringList{"clica 5", "clica 2"} << QStringList{"3", "6"};
        QTest::newRow("box clicked twice") << QStringList{"clica 5", "clica 5"} << QStringList{};
        QTest::newRow("double-click marks and accepts") << QStringList{"marca 0", "duplo 6"} << QStringList{"1", "7"};
        // A single row is returned whether marked or not.
        QTest::newRow("one row found") << QStringList{"busca avila"} << QStringList{"4"};
    }
    void checkMarks()
    {
        QFETCH(QStringList, acoes);
        QFETCH(QStringList, esperado);
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlMarcas;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        bool painelMarcas = false, painelAtivo = true, colunaMarca = false;
        // Starts as "x" because the expected title is empty and would otherwise match an untouched
        // string.
        QString tituloMarca = "x";
        int atualDepois = -1;
        quandoAberto(d, [&] {
            painelMarcas = w<QWidget>(d, "pnlMultiplasSelecao")->isVisible();
            painelAtivo = w<QWidget>(d, "pnlAtivo")->isVisible();
            auto *g = w<QTableView>(d, "cxGrid1");
            colunaMarca = !g->isColumnHidden(T::grdColunSelecionado);
            tituloMarca = d.modelo()->headerData(T::grdColunSelecionado, Qt::Horizontal).toString();
            // Gives the grid a known current row, so that the check at the end can tell whether
            // the mark buttons moved it.
            g->setCurrentIndex(d.modelo()->index(2, 1));
            for (const QString &a : acoes) {
                const QString arg = a.section(' ', 1);
                if (a == "todos")
                    w<QToolButton>(d, "b_SelecionarTodos")->click();
                else if (a == "nenhum")
                    w<QToolButton>(d, "b_DesmarcarTodos")->click();
                else if (a == "inverte")
                    w<QToolButton>(d, "b_InverterSelecao")->click();
                else if (a.startsWith("marca"))
                    d.modelo()->setMarcada(arg.toInt(), true);
                else if (a.startsWith("clica")) {
                    const QModelIndex i = d.modelo()->index(arg.toInt(), T::grdColunSelecionado);
                    // The click has to land on the check box itself and not just in its cell, so
                    // the style is asked where it draws the box.
                    QStyleOptionViewItem opt;
                    opt.initFrom(g);
                    opt.rect = g->visualRect(i);
                    // Without this flag the style lays out the cell as having no check box and
                    // gives no usable rectangle.
                    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
                    const QRect caixa = g->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, g);
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, caixa.center());
                } else if (a.startsWith("duplo")) {
                    // The double-click handler takes no row argument and works on the current row,
                    // so that is set first.
                    g->setCurrentIndex(d.modelo()->index(arg.toInt(), 1));
                    d.cxGrid1DBTableView1DblClick();
                } else if (a.startsWith("busca")) {
                    w<QLineEdit>(d, "Word_Search")->setText(arg);
                    d.B_LocalizaClick();
                }
            }
            // A double-click or a search with one match has already closed the dialog; the current
            // row and the OK button matter only while it is still open.
            if (d.isVisible())
                atualDepois = g->currentIndex().row();
            if (d.isVisible())
                d.B_OKClick();
        });
        const auto r = d.Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, esperado);
        QVERIFY(painelMarcas);
        QVERIFY(!painelAtivo);
        QVERIFY(colunaMarca);
        QCOMPARE(tituloMarca, QString());
        // Clicking a box moves the current row, and the double-click and search cases close the
        // dialog, so the row check applies to the remaining actions only.
        const bool soBotoes = std::none_of(acoes.begin(), acoes.end(), [](const QString &a) {
            return a.startsWith("clica") || a.startsWith("duplo") || a.startsWith("busca");
        });
        if (soBotoes)
            QCOMPARE(atualDepois, 2); // the mark buttons return to the current row
        comparaPadroes(d.parametrosPesquisa);
    }

    void cancelReturnsNoneAndResetsParameters()
    {
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = SqlMarcas;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // These values all differ from the defaults, so the comparison at the end shows a real
        // reset, made even though the user cancelled.
        d.parametrosPesquisa.ResultField = 2;
        d.parametrosPesquisa.DefaultField = 1;
        d.parametrosPesquisa.DefaultOperator = 1;
        d.parametrosPesquisa.Style = pgSingle;
        quandoAberto(d, [&] { d.B_CancelaClick(); });
        QVERIFY(!d.Open().has_value());
        comparaPadroes(d.parametrosPesquisa);
    }

    // When the first query fails, Open returns no value and does not show the dialog. It stays
    // silent, with neither a message nor a call to the error handler, so no lambda is registered
    // here.
    void failingOpenReturnsNoneQuietly()
    {
        MessageRecorder mensagens;
        int erros = 0;
        ErrorGuard::setHandler([&](std::exception_ptr, QWidget *) { ++erros; });
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql = "SELECT x FROM nuvra_mat.nao_existe";
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QVERIFY(!d.Open().has_value());
        QVERIFY(!d.isVisible());
        QCOMPARE(mensagens.records().size(), 0);
        QCOMPARE(erros, 0);
        comparaPadroes(d.parametrosPesquisa);
    }

    // Mentioning ATIVO in the condition is enough to bring up the panel, but the select list has
    // no such column for the filter to use. Unlike a statement that cannot be opened, this reaches
    // the error handler once and leaves the dialog on screen.
    void ativoOnlyInConditionFailsTheSearch()
    {
        QStringList erros;
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { erros << ErrorGuard::messageOf(e); });
        T d(nullptr, &fx->db);
        d.parametrosPesquisa.Sql =
            "select codigo_almoxarifado \"Código\", nome \"Descrição\" from nuvra_mat.almoxarifado where ativo = 1";
        bool aberto = false, painel = false;
        quandoAberto(d, [&] {
            aberto = d.isVisible();
            painel = w<QWidget>(d, "pnlAtivo")->isVisible();
        });
        // No row is accepted while the dialog is open, so the result has no value.
        QVERIFY(!d.Open().has_value());
        QVERIFY(aberto);
        QVERIFY(painel);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains("ATIVO", Qt::CaseInsensitive), qPrintable(erros.first()));
    }

    // Runs last, after many dialogs have been built, and so shows that the constructor leaves the
    // global pointer alone.
    void sharedInstancePointerStartsEmpty()
    {
        QVERIFY(F_PesquisaGlobal5Report == nullptr);
    }
};

// Makes this a test program of its own, with its own main() and QApplication.
QTEST_MAIN(TstPesquisaGlobal5Report)
#include "tst_pesquisaglobal5report.moc"
