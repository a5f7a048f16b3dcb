/*
 * Drives the lookup dialog TF_PesquisaGlobal5 through its widgets against a fixture database and
 * checks the SQL it builds, the rows it lists and the value it returns. A typical test hands a
 * lambda to quandoAberto and then calls Open; the lambda runs while Open is still waiting, works
 * the form and copies what it sees into locals. Those locals are compared once Open has returned,
 * when the query is closed again. One LookupFixture serves the whole run, so data changed by one
 * test would reach the next. The predicate and marker tests work without opening the dialog.
 */
#include "LookupFixture.h"

#include "dialogs/PesquisaModelo.h"
#include "dialogs/PesquisaSql.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/ErrorGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{
// The product-line lookup of the filter form, with its "all" row.
const QString SqlLinha = QStringLiteral(
    "SELECT /*PRG# 8303*/ * FROM (\n"
    "  SELECT codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha\n"
    "  UNION ALL SELECT 0, ' <Todas>' FROM dual)");

// Reads column 0 of the rows in display order, so comparing the result checks the sorting as well
// as the set of rows found.
QStringList codigos(const PesquisaModelo *m)
{
    QStringList l;
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->data(m->index(i, 0)).toString();
    return l;
}
}

// Qt Test calls the private slots in the order they are declared and runs a slot once per row of
// its "_data" partner. The helpers above the slots are not slots themselves and so are not taken
// for tests.
class TstPesquisaGlobal5 : public QObject
{
    Q_OBJECT
private:
    // Created before the first test and deleted after the last; the dialogs only borrow a pointer
    // to its db member.
    LookupFixture *fx = nullptr;

    // Matches on both type and object name, so renaming a widget in the dialog breaks the tests
    // that ask for it. A miss ends the program through qFatal, which is why callers use the result
    // without a null check.
    template<class T> T *w(QDialog &d, const char *nome)
    {
        T *p = d.findChild<T *>(QString::fromLatin1(nome));
        if (!p)
            qFatal("widget %s not found", nome);
        return p;
    }
    // Fills in the form as a user would and runs the search by calling the click handler directly.
    // The argument caixa is the object name of a radio button, such as "RadioMaiuscula", not its
    // caption.
    void pesquisa(TF_PesquisaGlobal5 &d, const QString &coluna, const QString &operador, const QString &caixa,
                  const QString &texto)
    {
        auto *c1 = w<QComboBox>(d, "ComboBox1");
        // findText wants the exact title, accents included. An unknown one gives -1, which would
        // leave the combo box with no selection.
        c1->setCurrentIndex(c1->findText(coluna));
        auto *c2 = w<QComboBox>(d, "ComboBox2");
        c2->setCurrentIndex(c2->findText(operador));
        w<QRadioButton>(d, caixa.toLatin1().constData())->setChecked(true);
        w<QLineEdit>(d, "Word_Search")->setText(texto);
        d.B_LocalizaClick();
    }

private slots:
    void initTestCase() { fx = new LookupFixture; }
    void cleanupTestCase() { delete fx; }
    // Runs after each test and each data row, failed ones too. A handler set by a test captures
    // that test's locals by reference, so it must not outlive them.
    void cleanup() { ErrorGuard::setHandler(nullptr); }

    // The column "sql" is the operator with its placeholder, and "ligado" is the text bound to
    // that placeholder. For example " boi " with "Contendo" is trimmed to "boi" and then bound as
    // "%boi%".
    void predicado_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ligado");
        // The value is trimmed and always bound; only LIKE patterns get "%".
        QTest::newRow("Contendo") << "Contendo" << " boi " << "LIKE :PESQUISA_VALOR" << "%boi%";
        QTest::newRow("Iniciado") << "Iniciado" << "boi" << "LIKE :PESQUISA_VALOR" << "boi%";
        QTest::newRow("Finalizado") << "Finalizado" << "boi" << "LIKE :PESQUISA_VALOR" << "%boi";
        QTest::newRow("=") << "=" << "5" << "= :PESQUISA_VALOR" << "5";
        QTest::newRow("<") << "<" << "5" << "< :PESQUISA_VALOR" << "5";
        QTest::newRow("<=") << "<=" << "5" << "<= :PESQUISA_VALOR" << "5";
        QTest::newRow(">") << ">" << "5" << "> :PESQUISA_VALOR" << "5";
        QTest::newRow(">=") << ">=" << "5" << ">= :PESQUISA_VALOR" << "5";
        QTest::newRow("<>") << "<>" << "5" << "<> :PESQUISA_VALOR" << "5";
        // The apostrophe is neither doubled nor escaped, because the value travels as a bound
        // parameter and never becomes part of the statement.
        QTest::newRow("quote stays out of the text") << "=" << "D'Avila" << "= :PESQUISA_VALOR" << "D'Avila";
        // With no text the pattern is just "%%", which matches whatever is not null, so an empty
        // search lists the rows instead of failing.
        QTest::newRow("empty Contendo") << "Contendo" << "" << "LIKE :PESQUISA_VALOR" << "%%";
    }
    void predicado()
    {
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, sql);
        QFETCH(QString, ligado);
        // The predicate depends on nothing but its two arguments, so the dialog is built but never
        // opened.
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        const Pesquisa::Condicao c = d.Predicado(operador, valor);
        QCOMPARE(c.sql, sql);
        QCOMPARE(c.valor, ligado);
    }

    // "LIKE" is valid SQL but not one of the operator captions. The function throws instead of
    // passing unknown text through into the statement.
    void predicadoRefusesUnknownOperator()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pesquisa::predicado("LIKE", "x"));
    }

    // The two marker comments divide the wrapped statement into a place for the condition and a
    // place for the sort. Each can then be replaced without parsing the SQL or disturbing the
    // other.
    void markersKeepSearchAndSortApart()
    {
        // The sort column " A " is trimmed and quoted, ending up as "A" in double quotes. No
        // condition exists yet, so the two markers stand next to each other.
        QStringList l = Pesquisa::envolve("SELECT 1 A FROM dual", " A ");
        QCOMPARE(l, QStringList({"SELECT * FROM (", "SELECT 1 A FROM dual", ")", "/* Clausula WHERE */",
                                 "/* Clausula ORDER BY */", "ORDER BY \"A\""}));
        Pesquisa::aplicaBusca(l, "A", Pesquisa::Caixa::Maiusculas, "Contendo", "x");
        // A double quote inside a column title is doubled, so B"C is written as "B""C" and remains
        // a single identifier.
        Pesquisa::aplicaOrdem(l, "B\"C");
        // A second search replaces the first and keeps the sort.
        const QString v = Pesquisa::aplicaBusca(l, "A", Pesquisa::Caixa::Minusculas, "=", "Y");
        // aplicaBusca returns the value to bind, already in the chosen case: "Y" becomes "y" to
        // match Lower() around the column.
        QCOMPARE(v, QString("y"));
        // Six lines have become seven. Had the second search been added to the first instead of
        // replacing it, there would be eight.
        QCOMPARE(l, QStringList({"SELECT * FROM (", "SELECT 1 A FROM dual", ")", "/* Clausula WHERE */",
                                 "WHERE Lower(\"A\") = :PESQUISA_VALOR", "/* Clausula ORDER BY */",
                                 "ORDER BY \"B\"\"C\""}));
    }

    void openWrapsStatementAndSelectsDefaults()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        QStringList sql, colunas;
        QString coluna, operador;
        bool localizaVisivel = false;
        // Must be registered before Open, since Open does not return until the dialog has closed.
        quandoAberto(d, [&] {
            sql = d.query().sql();
            auto *c1 = w<QComboBox>(d, "ComboBox1");
            for (int i = 0; i < c1->count(); ++i)
                colunas << c1->itemText(i);
            coluna = c1->currentText();
            operador = w<QComboBox>(d, "ComboBox2")->currentText();
            localizaVisivel = w<QToolButton>(d, "B_Localiza")->isVisible();
        });
        // The numbers are the result column, the default column and the default operator, counted
        // from 1: column 2 is "Linha" and operator 3 is "Contendo". Nobody accepts a row here, so
        // the result is null.
        QVERIFY(!d.Open(SqlLinha, 1, 2, 3, pgWordSearch, "Linha").isValid());
        QCOMPARE(sql.first(), QString("SELECT * FROM ("));
        QCOMPARE(sql.mid(sql.size() - 4), QStringList({")", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                                       "ORDER BY \"Linha\""}));
        // The wrapper adds one line before the caller's statement and four after it, hence size
        // minus 5. What lies between must be the caller's text, line for line.
        QCOMPARE(sql.mid(1, sql.size() - 5), Pesquisa::linhas(SqlLinha));
        QCOMPARE(colunas, QStringList({"Código", "Linha"}));
        QCOMPARE(coluna, QString("Linha"));
        QCOMPARE(operador, QString("Contendo"));
        QVERIFY(localizaVisivel);
        // The query is closed by the time Open returns, so anything needed from the rows has to be
        // read inside the lambda.
        QVERIFY(!d.query().isOpen());
    }

    // A leading ROWID is fetched with the other columns, but it is hidden in the grid and not
    // offered as a search column.
    void rowidIsHidden()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        QStringList colunas;
        QString coluna;
        bool oculta = false;
        int linhas = 0;
        quandoAberto(d, [&] {
            auto *c1 = w<QComboBox>(d, "ComboBox1");
            for (int i = 0; i < c1->count(); ++i)
                colunas << c1->itemText(i);
            coluna = c1->currentText();
            oculta = w<QTableView>(d, "DBGrid1")->isColumnHidden(0);
            linhas = d.modelo()->rowCount();
        });
        // DefaultField counts the caller's columns, ROWID included.
        d.Open("SELECT ROWID, codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha", 2, 3, 1,
               pgWordSearch, "");
        QCOMPARE(colunas, QStringList({"Código", "Linha"}));
        QCOMPARE(coluna, QString("Linha"));
        QVERIFY(oculta);
        // This statement has no "all" row, so it gives seven rows where SqlLinha gives eight.
        QCOMPARE(linhas, 7);
    }

    // "esperado" lists the codes in code order, since the test opens the dialog sorted by
    // "Código". Code 0 is the "all" row, which is searched like the others.
    void search_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        // These are object names, which pesquisa looks up, for comparing in capitals, in small
        // letters or exactly as typed.
        const QString M = "RadioMaiuscula", m = "RadioMinuscula", I = "RadioIdentico";
        QTest::newRow("Iniciado, capitals") << "Linha" << "Iniciado" << M << "cortes" << QStringList{"5", "6"};
        QTest::newRow("Iniciado, identical misses other case") << "Linha" << "Iniciado" << I << "cortes" << QStringList{};
        QTest::newRow("Iniciado, identical") << "Linha" << "Iniciado" << I << "Cortes" << QStringList{"5", "6"};
        QTest::newRow("Finalizado, capitals") << "Linha" << "Finalizado" << M << "bovinos" << QStringList{"1", "3"};
        QTest::newRow("Finalizado, small letters") << "Linha" << "Finalizado" << m << "BOVINOS" << QStringList{"1", "3"};
        QTest::newRow("Finalizado, identical") << "Linha" << "Finalizado" << I << "bovinos" << QStringList{"3"};
        // The typed text and the column must treat accented letters alike. If only one side turned
        // "í" into "Í", this row would not be found.
        QTest::newRow("Contendo, accented capitals") << "Linha" << "Contendo" << M << "íno" << QStringList{"2"};
        QTest::newRow("Contendo, small letters") << "Linha" << "Contendo" << m << "AVILA" << QStringList{"4"};
        QTest::newRow("Contendo, trimmed") << "Linha" << "Contendo" << M << "  avila  " << QStringList{"4"};
        QTest::newRow("Contendo, empty lists all")
            << "Linha" << "Contendo" << M << "" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7"};
        // A "%" typed by the user is not escaped. "10%" is bound as "%10%%", which means "10"
        // anywhere, so codes 5 and 6 both match.
        QTest::newRow("Contendo, percent is a wildcard") << "Linha" << "Contendo" << I << "10%" << QStringList{"5", "6"};
        // Here "%s 10% m%" requires " m" somewhere after the "10", and that leaves code 5 alone.
        QTest::newRow("Contendo, percent inside") << "Linha" << "Contendo" << I << "s 10% m" << QStringList{"5"};
        QTest::newRow("=, identical") << "Linha" << "=" << I << "aves" << QStringList{"7"};
        QTest::newRow("=, capitals") << "Linha" << "=" << M << "Aves" << QStringList{"7"};
        QTest::newRow("= on the code") << "Código" << "=" << M << "4" << QStringList{"4"};
        // The comparison follows binary order. Only the "all" row sorts below "B", because its
        // text starts with a blank.
        QTest::newRow("<") << "Linha" << "<" << I << "B" << QStringList{"0"};
        QTest::newRow("<=") << "Linha" << "<=" << I << "BOVINOS" << QStringList{"0", "1"};
        // "aves" ranks above "Suínos" because small letters come after capitals in binary order.
        QTest::newRow(">") << "Linha" << ">" << I << "Suínos" << QStringList{"7"};
        QTest::newRow(">=") << "Linha" << ">=" << I << "Suínos" << QStringList{"2", "7"};
        QTest::newRow("<>") << "Linha" << "<>" << M << "AVES" << QStringList{"0", "1", "2", "3", "4", "5", "6"};
        QTest::newRow("quote in the text") << "Linha" << "Contendo" << M << "d'avila" << QStringList{"4"};
    }
    void search()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, operador);
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        QStringList achados;
        bool aberto = false;
        quandoAberto(d, [&] {
            pesquisa(d, coluna, operador, caixa, texto);
            // With a single match the search has already accepted the dialog at this point. The
            // rows can still be read because Open has not yet returned.
            achados = codigos(d.modelo());
            aberto = d.isVisible();
        });
        const QVariant r = d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "Código");
        QCOMPARE(achados, esperado);
        // Exactly one row accepts at once with its code; otherwise the dialog
        // stays open (and the test cancels it).
        QCOMPARE(aberto, esperado.size() != 1);
        if (esperado.size() == 1)
            QCOMPARE(r.toString(), esperado.first());
        else
            QVERIFY(!r.isValid());
    }

    void nothingFoundLeavesDialogOpenAndEmpty()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        bool aberto = false;
        // Starts at -1 so that the check for 0 fails if the lambda never ran.
        int linhas = -1;
        quandoAberto(d, [&] {
            pesquisa(d, "Linha", "Contendo", "RadioMaiuscula", "inexistente");
            aberto = d.isVisible();
            linhas = d.modelo()->rowCount();
            d.B_OKClick();
        });
        // Accepting an empty list gives Null.
        QVERIFY(!d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "").isValid());
        QVERIFY(aberto);
        QCOMPARE(linhas, 0);
    }

    void acceptsCurrentRow()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            auto *g = w<QTableView>(d, "DBGrid1");
            // Sorted by code, row 3 holds code 3. The value returned depends on ResultField, here
            // 2 for the description, and not on which cell of the row is current.
            g->setCurrentIndex(d.modelo()->index(3, 1));
            d.B_OKClick();
        });
        const QVariant r = d.Open(SqlLinha, 2, 2, 1, pgWordSearch, "Código");
        QCOMPARE(r.toString(), QString("Miúdos bovinos"));
    }

    // Title clicks pass a column index counted from 0, so 1 is "Linha". A second click on the same
    // title does not reverse the order, and a later search keeps the sort.
    void sortByTitle()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        QStringList primeira, segunda, depoisDaBusca, fim;
        quandoAberto(d, [&] {
            d.DBGrid1TitleClick(1);
            primeira = codigos(d.modelo());
            d.DBGrid1TitleClick(1);
            segunda = codigos(d.modelo());
            pesquisa(d, "Linha", "Contendo", "RadioMaiuscula", "o");
            depoisDaBusca = codigos(d.modelo());
            // The last two lines of the statement are the sort marker and its clause, which shows
            // that the search left them alone.
            fim = d.query().sql().mid(d.query().sql().size() - 2);
        });
        // Opening sorted by "Código" makes the first title click produce a visibly different
        // order.
        d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "Código");
        // Ascending by "Linha" in the database's binary order: the "all" row's
        // leading blank first, "%" before "0", capitals before small letters.
        const QStringList porLinha = {"0", "1", "5", "6", "4", "3", "2", "7"};
        QCOMPARE(primeira, porLinha);
        QCOMPARE(segunda, porLinha);
        // Only code 7, "aves", has no "o", so it drops out while the others keep their places.
        QCOMPARE(depoisDaBusca, QStringList({"0", "1", "5", "6", "4", "3", "2"}));
        QCOMPARE(fim, QStringList({"/* Clausula ORDER BY */", "ORDER BY \"Linha\""}));
    }

    void cancelReturnsNull()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        quandoAberto(d, [&] { d.B_CancelaClick(); });
        QVERIFY(!d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "").isValid());
    }

    // Opens one dialog object twice. The text and the letter case carry over, whereas the
    // condition is dropped and the full list returns.
    void reopenKeepsSearchTextButNotTheFilter()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            w<QRadioButton>(d, "RadioMinuscula")->setChecked(true);
            // "cortes" matches two rows, so this search does not accept a row and close the dialog
            // by itself.
            pesquisa(d, "Linha", "Contendo", "RadioMinuscula", "cortes");
        });
        d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "");
        QString texto, selecionado;
        int linhas = 0;
        bool minusculas = false, localizaHabilitado = false;
        quandoAberto(d, [&] {
            auto *e = w<QLineEdit>(d, "Word_Search");
            texto = e->text();
            // The old text comes back selected, so typing replaces it at once.
            selecionado = e->selectedText();
            minusculas = w<QRadioButton>(d, "RadioMinuscula")->isChecked();
            localizaHabilitado = w<QToolButton>(d, "B_Localiza")->isEnabled();
            linhas = d.modelo()->rowCount();
        });
        d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "");
        QCOMPARE(texto, QString("cortes"));
        QCOMPARE(selecionado, QString("cortes"));
        QVERIFY(minusculas);
        QVERIFY(localizaHabilitado);
        QCOMPARE(linhas, 8);
    }

    // With pgSingle the dialog is a plain list: the search panel and button are hidden and the
    // grid has the focus.
    void listModeHidesSearch()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        // The starting values are the opposite of what is expected, so the test cannot pass
        // without the lambda having run.
        bool painel = true, localiza = true, gradeComFoco = false;
        int linhas = 0;
        quandoAberto(d, [&] {
            painel = w<QWidget>(d, "Panel1")->isVisible();
            localiza = w<QToolButton>(d, "B_Localiza")->isVisible();
            gradeComFoco = QApplication::focusWidget() == w<QTableView>(d, "DBGrid1");
            d.Pesquisar1Click(); // disabled in list mode
            linhas = d.modelo()->rowCount();
            d.B_OKClick();
        });
        // The first row is current on opening. Sorted by "Código" that is the "all" row, so OK
        // returns 0.
        QCOMPARE(d.Open(SqlLinha, 1, 2, 1, pgSingle, "Código").toString(), QString("0"));
        QVERIFY(!painel);
        QVERIFY(!localiza);
        QVERIFY(gradeComFoco);
        QCOMPARE(linhas, 8);
    }

    // An empty QVariant means that no value is returned, while QVariant(0) is a real result, the
    // code of the "all" row.
    void keys_data()
    {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<bool>("focoNaGrade");
        // Enter in the search text searches; one row found accepts it.
        QTest::newRow("Enter in search, one row") << "Word_Search" << int(Qt::Key_Return) << "avila" << QVariant(4) << false;
        // Nothing found: the dialog stays and the focus moves to the grid (then cancelled).
        QTest::newRow("Enter in search, none") << "Word_Search" << int(Qt::Key_Return) << "zzz" << QVariant() << true;
        // Several found: the focus stays in the search text.
        QTest::newRow("Enter in search, several") << "Word_Search" << int(Qt::Key_Return) << "cortes" << QVariant() << false;
        QTest::newRow("F3 searches") << "DBGrid1" << int(Qt::Key_F3) << "suí" << QVariant(2) << false;
        QTest::newRow("Enter in grid accepts") << "DBGrid1" << int(Qt::Key_Return) << "" << QVariant(0) << true;
        QTest::newRow("keypad Enter in grid accepts") << "DBGrid1" << int(Qt::Key_Enter) << "" << QVariant(0) << true;
        // "avila" would match exactly one row, so a null result shows that Esc cancelled without
        // searching first.
        QTest::newRow("Esc cancels") << "Word_Search" << int(Qt::Key_Escape) << "avila" << QVariant() << false;
    }
    void keys()
    {
        QFETCH(QString, alvo);
        QFETCH(int, tecla);
        QFETCH(QString, texto);
        QFETCH(QVariant, esperado);
        QFETCH(bool, focoNaGrade);
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        bool grade = false;
        quandoAberto(d, [&] {
            // Keyboard focus belongs to the active window, so setFocus and focusWidget() are
            // meaningful only after activation.
            if (!QTest::qWaitForWindowActive(&d))
                return;
            auto *c1 = w<QComboBox>(d, "ComboBox1");
            c1->setCurrentIndex(c1->findText("Linha"));
            // Index 2 is the third entry, "Contendo". It is what lets "avila" find a name that
            // does not begin with it.
            w<QComboBox>(d, "ComboBox2")->setCurrentIndex(2);
            w<QRadioButton>(d, "RadioMaiuscula")->setChecked(true);
            w<QLineEdit>(d, "Word_Search")->setText(texto);
            QWidget *x = w<QWidget>(d, alvo.toLatin1().constData());
            x->setFocus();
            // A real keypad Enter arrives with the keypad modifier, so the simulated one carries
            // it too.
            QTest::keyClick(x, Qt::Key(tecla), tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            grade = QApplication::focusWidget() == w<QTableView>(d, "DBGrid1");
        });
        const QVariant r = d.Open(SqlLinha, 1, 2, 3, pgWordSearch, "Código");
        QCOMPARE(r.isValid(), esperado.isValid());
        if (esperado.isValid())
            QCOMPARE(r.toLongLong(), esperado.toLongLong());
        // The final focus is not compared when a row was accepted as expected, because the dialog
        // has closed by then.
        if (d.result() != QDialog::Accepted || !esperado.isValid())
            QCOMPARE(grade, focoNaGrade);
    }

    void doubleClickAccepts()
    {
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        quandoAberto(d, [&] {
            auto *g = w<QTableView>(d, "DBGrid1");
            const QRect r = g->visualRect(d.modelo()->index(2, 1));
            // A real double-click starts with a click.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            // It takes the row once the button is up again.
            QVERIFY(d.isVisible());
            QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            // Keeps processing events until the dialog closes or the time limit passes, so the
            // accept need not happen inside the release event itself.
            QTRY_VERIFY(!d.isVisible());
        });
        QCOMPARE(d.Open(SqlLinha, 1, 2, 1, pgWordSearch, "Código").toLongLong(), 2);
    }

    void failedSearchGoesToErrorHandlerAndStaysOpen()
    {
        QStringList erros;
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { erros << ErrorGuard::messageOf(e); });
        // The fixture keeps schema tables under names with a double underscore, so this one is
        // what the statement below calls nuvra_ven.temporaria.
        fx->exec("CREATE TABLE NUVRA_VEN__TEMPORARIA (X TEXT)");
        fx->exec("INSERT INTO NUVRA_VEN__TEMPORARIA VALUES ('a'), ('b')");
        TF_PesquisaGlobal5 d(nullptr, &fx->db);
        bool aberto = false;
        int linhas = -1;
        quandoAberto(d, [&] {
            // The table must still exist when Open runs its query and be gone before the search,
            // so it is dropped here. That also leaves the shared database as it was.
            fx->exec("DROP TABLE NUVRA_VEN__TEMPORARIA");
            pesquisa(d, "X", "Contendo", "RadioMaiuscula", "a");
            aberto = d.isVisible();
            linhas = d.modelo()->rowCount();
        });
        d.Open("SELECT X FROM nuvra_ven.temporaria", 1, 1, 3, pgWordSearch, "");
        QVERIFY(aberto);
        // After the failure the list is empty; the two rows from the first query are not left on
        // show.
        QCOMPARE(linhas, 0);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains("TEMPORARIA", Qt::CaseInsensitive), qPrintable(erros.first()));
        // A wait cursor left behind by the failed search would stay over the whole application, so
        // none may remain.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The tests before this one have built many dialogs, yet the global pointer is still null:
    // constructing a dialog does not register it there.
    void sharedInstancePointerStartsEmpty()
    {
        QVERIFY(F_PesquisaGlobal5 == nullptr);
    }
};

// Supplies main() and the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPesquisaGlobal5)
#include "tst_pesquisaglobal5.moc"
