/*
 * Drives the TF_REstoqueGeral window with key presses and clicks and reads the results back from
 * its controls by object name. Each test gets a fresh FormFixture from init() and calls
 * showForm(), after any change of company or language that the window must see when it is built.
 * typeAndLeave() moves the focus on so that a field's exit handling runs. Failures are observed on
 * two paths: exceptions are gathered in errors through ErrorGuard, while messages to the user are
 * read from a MessageRecorder. Lookup dialogs are answered by a LookupActor that must exist before
 * the click that opens them.
 */
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include "FormFixture.h"
#include "LookupActor.h"
#include "i18n/LanguageDispatcher.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "support/Widgets.h"

namespace
{
// A report element as the report templates have them.
struct Element
{
    // Only the members that MarcaProducaoBloqueada and its test touch. The caption starts with a
    // filler text so that an emptied caption can be told from one that was never set.
    bool visible = true;
    bool checked = false;
    QString caption = QStringLiteral("design");
};
}

// The tests share nothing but these members, which init() and cleanup() renew around each data
// row, so the tests can run singly and in any order.
class TstEstoqueForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormFixture> fx;
    // Declared after fx, so it is destroyed first; the window is built on the fixture's database.
    std::unique_ptr<TF_REstoqueGeral> form;
    QStringList errors;

    // Builds the window anew and waits until it is active, because focus changes, and with them
    // the exit handlers, need an active window. A failed QVERIFY in here returns only from this
    // helper, and the calling test goes on.
    void showForm()
    {
        form = std::make_unique<TF_REstoqueGeral>(fx->db);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Types into a field and leaves it with Tab, as a user does.
    void typeAndLeave(const char *field, const QString &typed)
    {
        auto *e = child<QLineEdit>(form.get(), field);
        QVERIFY(e);
        // The focus is set directly, so the field need not be reachable by a mouse position.
        // selectAll() then makes the typed text replace the old content instead of adding to it.
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        // An empty text has no key to send and would leave the old content, so Backspace deletes
        // the selection.
        if (typed.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Tab);
        // The Tab must have moved the focus unless an exception was collected. A handler that
        // wants the focus back may therefore return it only later, from the event loop, which is
        // why tests wait for that with QTRY_VERIFY.
        QVERIFY(!e->hasFocus() || !errors.isEmpty());
    }

private slots:
    void init()
    {
        // The fixture comes first because showForm() reads fx->db. The test itself builds the
        // window, so that it can still change the fixture before.
        fx = std::make_unique<FormFixture>();
        errors.clear();
        // Exceptions that reach the guard become texts in errors, which tests compare or require
        // to be empty. The handler captures this, so cleanup() has to take it away again.
        ErrorGuard::setHandler([this](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    }
    void cleanup()
    {
        // The window goes before the database it works on. The handler is removed last, so an
        // exception during closing still lands in errors.
        form.reset();
        fx.reset();
        ErrorGuard::setHandler(nullptr);
    }

    // Pins captions, sizes, item lists and tab order of the window as it stands after opening,
    // without operating it.
    void designAsSpecified()
    {
        showForm();
        TF_REstoqueGeral *f = form.get();
        QCOMPARE(f->windowTitle(), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
        QCOMPARE(f->width(), 626);
        // Captions, leading blanks included.
        QCOMPARE(textOf(f, "ckbMixProduto"), QStringLiteral("    Mix de Produto"));
        QCOMPARE(textOf(f, "ckbDataBase"), QStringLiteral("           Data Base"));
        QCOMPARE(textOf(f, "Chk_Periodo"), QStringLiteral("    Data Produção"));
        QCOMPARE(textOf(f, "chk_dataEmbalagem"), QStringLiteral(" Data Embalagem"));
        QCOMPARE(textOf(f, "chkListarSomenteCaixasDisponivel"),
                 QStringLiteral("Listar Somente Caixas em Câmaras Disponíveis para Venda"));
        QCOMPARE(textOf(f, "chkAgruparEnderecadas"), QStringLiteral("Agrupar Etiquetas Endereçadas"));
        QCOMPARE(textOf(f, "Label10"), QStringLiteral("à"));
        QCOMPARE(textOf(f, "lblConservacao"), QStringLiteral("Tipo Conservação"));
        QCOMPARE(child(f, "pnlFiltro")->height(), 416);
        QCOMPARE(child(f, "cmbQuebra")->width(), 347);
        QCOMPARE(child(f, "edLinha")->width(), 71);
        QCOMPARE(child(f, "lblLinha")->width(), 322);
        QCOMPARE(child(f, "MemoSIF")->size(), QSize(71, 58));
        // Three date and address fields differ in width from the code fields, so each is pinned on
        // its own.
        QCOMPARE(child(f, "edtDataBase")->width(), 160);
        QCOMPARE(child(f, "Edt_CamaraRua")->width(), 77);
        QCOMPARE(child<QLineEdit>(f, "edLinha")->maxLength(), 10);
        QVERIFY(child<QLabel>(f, "lblLinha")->font().bold());

        auto *quebra = child<QComboBox>(f, "cmbQuebra");
        // Sixteen entries give the indexes 0 to 15. The order matters beyond the look: other tests
        // choose a break by its index, and 14 is the one that opens the address panel.
        QCOMPARE(quebra->count(), 16);
        QCOMPARE(quebra->itemText(0), QStringLiteral("por Linha de Produto"));
        QCOMPARE(quebra->itemText(10), QStringLiteral("por Tipo Conversão"));
        QCOMPARE(quebra->itemText(14), QStringLiteral("por Camara e Endereço"));
        QCOMPARE(quebra->itemText(15), QStringLiteral("por Almoxarifado"));
        QVERIFY(!quebra->isEditable());
        // The order fixes the indexes used elsewhere: 0 is the detailed layout and 1 the summary
        // one.
        QCOMPARE(child<RadioGroup>(f, "rgTipoRelatorio")->items(), (QStringList{"Analítico", "Sintético"}));
        QCOMPARE(child<RadioGroup>(f, "rgOrdenacao")->items(), (QStringList{"Ordem Código", "Ordem Alfabética"}));
        QCOMPARE(child<RadioGroup>(f, "grpbxProducaoBloqueada")->items(),
                 (QStringList{"Listar", "Não Listar", "Lista somente bloqueadas"}));
        QCOMPARE(child<RadioGroup>(f, "grpbxProducaoBloqueada")->columns(), 3);

        // Tab order of the filter rows.
        const QStringList order{"edt_empresa", "Edt_Almoxarifado", "edLinha", "edCamara", "edContrato",
                                "edtConservacao", "EdtProduto", "ckbMixProduto", "edtMixProduto", "MemoSIF",
                                "chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto", "ckbDataBase"};
        // Compares neighbours, so the loop stops one short of the end: 15 names make 14 pairs.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget *w = child(f, order.at(i).toLatin1().constData());
            QWidget *next = w->nextInFocusChain();
            // The focus chain also holds widgets that take no focus, such as labels. They are
            // skipped to reach the next field a user can land on.
            while (next && next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            // The failure text names the pair, for instance "edLinha -> edContrato" if the chamber
            // field were passed over.
            QVERIFY2(next && next->objectName() == order.at(i + 1),
                     qPrintable(order.at(i) + " -> " + (next ? next->objectName() : QString())));
        }
    }

    // The state that the other tests start from: codes at 0 meaning all, the warehouse taken from
    // the company, all product classes ticked, and optional filters unticked with their fields
    // closed.
    void defaultsAfterShow()
    {
        showForm();
        TF_REstoqueGeral *f = form.get();
        QVERIFY(errors.isEmpty());
        QCOMPARE(textOf(f, "edt_empresa"), QStringLiteral("0"));
        QCOMPARE(textOf(f, "Label4"), QStringLiteral("<Todas>"));
        // The warehouse follows the current company (1), whose default is 12.
        QCOMPARE(textOf(f, "Edt_Almoxarifado"), QStringLiteral("12"));
        QCOMPARE(textOf(f, "lbl_AlmoxarifadoDescricao"), QStringLiteral("EXPEDICAO CENTRAL"));
        QCOMPARE(textOf(f, "edLinha"), QStringLiteral("0"));
        QCOMPARE(textOf(f, "lblLinha"), QStringLiteral("<Todas>"));
        QCOMPARE(textOf(f, "lblContrato"), QStringLiteral("<Todos>"));
        QCOMPARE(textOf(f, "EdtDiasEstoqueIni"), QStringLiteral("0"));
        QCOMPARE(textOf(f, "EdtDiasEstoqueFim"), QStringLiteral("9999"));
        // isHidden() asks for the panel's own state and does not depend on whether its parents are
        // shown.
        QVERIFY(child(f, "Pnl_CamaraEndereco")->isHidden());
        // Fits the layout default of index 1 below, since only index 0 opens this box.
        QVERIFY(!child(f, "chkAgruparEnderecadas")->isEnabled());
        QVERIFY(!child<QCheckBox>(f, "chkAgruparEnderecadas")->isChecked());
        QCOMPARE(child<RadioGroup>(f, "rgTipoRelatorio")->itemIndex(), 1);
        QCOMPARE(child<RadioGroup>(f, "rgOrdenacao")->itemIndex(), 0);
        QCOMPARE(child<RadioGroup>(f, "grpbxProducaoBloqueada")->itemIndex(), 0);
        QCOMPARE(child<QComboBox>(f, "cmbQuebra")->currentIndex(), 0);
        // productClassCycle() relies on all four being ticked at the start.
        for (const char *name : {"chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto"})
            QVERIFY(child<QCheckBox>(f, name)->isChecked());
        for (const char *name : {"ckbMixProduto", "ckbDataBase", "Chk_Periodo", "chk_dataEmbalagem",
                                 "chkListarSomenteCaixasDisponivel"})
            QVERIFY(!child<QCheckBox>(f, name)->isChecked());
        for (const char *name : {"edtDataBase", "DT_Inicial", "DT_Final", "DT_EmbalagemInicio", "DT_EmbalagemFim"}) {
            QVERIFY(!child(f, name)->isEnabled());
            QVERIFY(child<DateEdit>(f, name)->isEmpty());
        }
        QVERIFY(child<QLineEdit>(f, "edtMixProduto")->isReadOnly());
        QVERIFY(!child(f, "btnMixProduto")->isEnabled());
        QVERIFY(!child(f, "txtMixProduto")->isVisible());
    }

    void companyWithoutDefaultWarehouse()
    {
        // Set before showForm(), because the warehouse default is looked up while the window
        // opens. Company 2 has none, so the field falls back to 0, which stands for all.
        fx->setCurrentCompany(2);
        showForm();
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("<Todos>"));
    }

    // The four rows form a ring: each class hands over to the next one and the last wraps round to
    // the first.
    void productClassCycle_data()
    {
        QTest::addColumn<QString>("onlyChecked");
        QTest::addColumn<QString>("rechecked");
        QTest::newRow("Tendal -> Desossa") << "chkTendal" << "chkDesossa";
        QTest::newRow("Desossa -> Miudos") << "chkDesossa" << "chkMiudos";
        QTest::newRow("Miudos -> SubProduto") << "chkMiudos" << "chkSubProduto";
        QTest::newRow("SubProduto -> Tendal") << "chkSubProduto" << "chkTendal";
    }
    // At least one class has to stay ticked. When the last one is unticked, the window ticks its
    // successor by itself, so the filter never ends up without a class.
    void productClassCycle()
    {
        QFETCH(QString, onlyChecked);
        QFETCH(QString, rechecked);
        showForm();
        const QStringList all{"chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto"};
        // Unticks the other three and leaves one on, so the rule is not triggered yet. In the
        // first row Desossa, Miudos and SubProduto go off, and unticking Tendal then brings
        // Desossa back.
        for (const QString &n : all)
            if (n != onlyChecked)
                child<QCheckBox>(form.get(), n.toLatin1().constData())->click();
        auto *only = child<QCheckBox>(form.get(), onlyChecked.toLatin1().constData());
        QVERIFY(only->isChecked());
        only->click();   // unchecking the last one
        QVERIFY(!only->isChecked());
        // Checks all four, so that exactly one is on at the end and not merely the expected one.
        for (const QString &n : all)
            QCOMPARE(child<QCheckBox>(form.get(), n.toLatin1().constData())->isChecked(), n == rechecked);
    }

    // Walks through the check boxes that open and close fields. What unticking does to the content
    // differs: the production dates stay, while the base date and the product mix are emptied.
    void enablingRules()
    {
        showForm();
        TF_REstoqueGeral *f = form.get();
        auto *periodo = child<QCheckBox>(f, "Chk_Periodo");
        auto *ini = child<DateEdit>(f, "DT_Inicial");
        periodo->click();
        QVERIFY(ini->isEnabled() && child(f, "DT_Final")->isEnabled());
        // A date is filled in while the field is open, so that the check after the second click
        // can tell a kept value from one that was never there.
        ini->setDate(QDate(2024, 5, 1));
        periodo->click();
        QVERIFY(!ini->isEnabled());
        QCOMPARE(ini->date(), QDate(2024, 5, 1));   // unchecking keeps the dates

        auto *embalagem = child<QCheckBox>(f, "chk_dataEmbalagem");
        embalagem->click();
        QVERIFY(child(f, "DT_EmbalagemInicio")->isEnabled() && child(f, "DT_EmbalagemFim")->isEnabled());

        auto *base = child<QCheckBox>(f, "ckbDataBase");
        auto *dataBase = child<DateEdit>(f, "edtDataBase");
        base->click();
        QVERIFY(dataBase->isEnabled());
        // The same steps as for the production period, with the opposite outcome: a closed base
        // date must not keep a value.
        dataBase->setDate(QDate(2024, 6, 30));
        base->click();
        QVERIFY(!dataBase->isEnabled());
        QVERIFY(dataBase->isEmpty());   // unchecking empties the base date

        auto *mix = child<QCheckBox>(f, "ckbMixProduto");
        mix->click();
        // The mix field is closed by being read-only, not by being disabled, so that is the
        // property to test; its button is disabled as usual.
        QVERIFY(!child<QLineEdit>(f, "edtMixProduto")->isReadOnly());
        QVERIFY(child(f, "btnMixProduto")->isEnabled());
        QVERIFY(child(f, "txtMixProduto")->isVisible());
        // Sets the text without keys or exit, so no lookup runs and only the unticking can empty
        // it.
        child<QLineEdit>(f, "edtMixProduto")->setText("3");
        mix->click();
        QVERIFY(child<QLineEdit>(f, "edtMixProduto")->isReadOnly());
        QCOMPARE(textOf(f, "edtMixProduto"), QString());

        // The grouping of addressed labels: only in the detailed layout.
        auto *tipo = child<RadioGroup>(f, "rgTipoRelatorio");
        auto *agrupar = child<QCheckBox>(f, "chkAgruparEnderecadas");
        // Button 0 is Analítico and button 1 Sintético; the clicks go to the single buttons so
        // that the group reacts as it does to a user.
        tipo->button(0)->click();
        QVERIFY(agrupar->isEnabled());
        agrupar->click();
        tipo->button(1)->click();
        QVERIFY(!agrupar->isEnabled());
        // The box can thus be ticked and disabled at once, so its mark alone does not say that the
        // detailed layout is chosen.
        QVERIFY(agrupar->isChecked());   // the layout switch keeps the mark
    }

    // Only chamber 5 counts as structured. Chamber 9 shows that sizes alone are not enough, and 0
    // that the panel opens even without a chamber.
    void addressPanel_data()
    {
        QTest::addColumn<QString>("camara");
        QTest::addColumn<bool>("estruturado");
        QTest::newRow("structured chamber") << "5" << true;
        QTest::newRow("chamber with sizes only") << "9" << false;
        QTest::newRow("free chamber") << "7" << false;
        QTest::newRow("no chamber") << "0" << false;
    }
    void addressPanel()
    {
        QFETCH(QString, camara);
        QFETCH(bool, estruturado);
        showForm();
        TF_REstoqueGeral *f = form.get();
        // The chamber is entered before the break is chosen, because choosing break 14 decides
        // from the chamber field which panel to show.
        typeAndLeave("edCamara", camara);
        // Values planted with setText(), which runs no exit handler. They are there to be cleared
        // when the panel opens.
        child<QLineEdit>(f, "Edt_Endereco")->setText("300");
        child<QLineEdit>(f, "Edt_CamaraRua")->setText("2");
        auto *quebra = child<QComboBox>(f, "cmbQuebra");
        quebra->setCurrentIndex(14);
        QVERIFY(errors.isEmpty());
        QVERIFY(!child(f, "Pnl_CamaraEndereco")->isHidden());
        QCOMPARE(child(f, "Pnl_CamaraEndereco")->height(), 26);
        // Just one of the two inner panels is shown: the structure fields for a structured
        // chamber, the plain address for the others.
        QCOMPARE(!child(f, "Pnl_EstruturaEndereco")->isHidden(), estruturado);
        QCOMPARE(!child(f, "Pnl_Endereco")->isHidden(), !estruturado);
        if (estruturado) {
            QCOMPARE(textOf(f, "Edt_Endereco"), QStringLiteral("0"));
            QCOMPARE(textOf(f, "Lbl_Endereco"), QStringLiteral("<Todos>"));
        } else {
            // A chamber seen for the first time resets the address; the structure edits are emptied.
            QCOMPARE(textOf(f, "Edt_Endereco"), QStringLiteral("0"));
            QCOMPARE(textOf(f, "Edt_CamaraRua"), QString());
        }
        // The window remembers the chamber the panel was set up for. The next test depends on it:
        // the address is kept only while that chamber stays the same.
        QCOMPARE(f->V_CodigoCamara, camara);
        QVERIFY(!child(f, "chkAgruparEnderecadas")->isEnabled());

        // Leaving break 14 resets the address.
        child<QLineEdit>(f, "Edt_Endereco")->setText("300");
        quebra->setCurrentIndex(2);
        QVERIFY(child(f, "Pnl_CamaraEndereco")->isHidden());
        QCOMPARE(textOf(f, "Edt_Endereco"), QStringLiteral("0"));
        QCOMPARE(textOf(f, "Lbl_Endereco"), QStringLiteral("<Todos>"));
    }

    // Follows one address through changes of chamber: kept when the same chamber is typed again,
    // reset for another one, and refused when it does not exist.
    void typedAddressStaysWhileTheChamberIsTheSame()
    {
        showForm();
        TF_REstoqueGeral *f = form.get();
        typeAndLeave("edCamara", "7");
        child<QComboBox>(f, "cmbQuebra")->setCurrentIndex(14);
        // Created once for the whole sequence, so its list also proves that the steps before the
        // wrong address gave no message.
        MessageRecorder rec;
        typeAndLeave("Edt_Endereco", "300");
        QCOMPARE(textOf(f, "Lbl_Endereco"), QStringLiteral("RUA 3 - PALETE 00"));
        // The typed code and the stored id are different values: 300 is what the user sees, 9001
        // what the window keeps for it.
        QCOMPARE(f->V_Id_EnderecoAlmoxarifado, QStringLiteral("9001"));
        typeAndLeave("edCamara", "7");   // same chamber: address kept
        QCOMPARE(textOf(f, "Edt_Endereco"), QStringLiteral("300"));
        typeAndLeave("edCamara", "5");   // structured chamber: address reset, structure shown
        QCOMPARE(textOf(f, "Edt_Endereco"), QStringLiteral("0"));
        QVERIFY(!child(f, "Pnl_EstruturaEndereco")->isHidden());
        QVERIFY(rec.texts().isEmpty());

        // Back to the plain address panel, as the structured chamber hides the field that is typed
        // into next.
        typeAndLeave("edCamara", "7");
        typeAndLeave("Edt_Endereco", "301");
        QCOMPARE(rec.texts(), QStringList{"Endereço inválido ou não cadastrado."});
        // A refused address must not leave the id of the last valid one behind, so it goes to 0
        // and the label is emptied.
        QCOMPARE(f->V_Id_EnderecoAlmoxarifado, QStringLiteral("0"));
        QCOMPARE(textOf(f, "Lbl_Endereco"), QString());
        // The focus comes back with a delay, after the Tab has been handled, so the test has to
        // wait for it.
        QTRY_VERIFY(child(f, "Edt_Endereco")->hasFocus());
    }

    // A company without a parameter row behaves like one whose parameter is 0. The heights differ
    // by 727 - 665 = 62 pixels, so the window shrinks when the panel is hidden.
    void slaughterLotPanelByCompany_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("height");
        QTest::newRow("parameter 1") << 1 << true << 727;
        QTest::newRow("parameter 0") << 2 << false << 665;
        QTest::newRow("no parameter row") << 3 << false << 665;
    }
    // Checks the panel twice: on opening, when no company is chosen and the current one counts,
    // and after a company has been typed.
    void slaughterLotPanelByCompany()
    {
        QFETCH(int, company);
        QFETCH(bool, shown);
        QFETCH(int, height);
        fx->setCurrentCompany(company);
        showForm();
        QCOMPARE(!child(form.get(), "pnlLote")->isHidden(), shown);
        QCOMPARE(form->height(), height);
        // Typing a company follows that company instead of the current one.
        fx->setCurrentCompany(1);
        typeAndLeave("edt_empresa", QString::number(company));
        QCOMPARE(!child(form.get(), "pnlLote")->isHidden(), shown);
        QCOMPARE(form->height(), height);
        QVERIFY(errors.isEmpty());
    }

    // Each row names the field to type into, the label to read, and what both hold after the Tab.
    // A code that is not found stays in the field with an empty label, while an emptied field
    // becomes 0.
    void exitHandlers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedLabel");
        QTest::newRow("line found") << "edLinha" << "10" << "lblLinha" << "10" << "BOVINOS CONGELADOS";
        QTest::newRow("line not found") << "edLinha" << "99" << "lblLinha" << "99" << "";
        QTest::newRow("line emptied") << "edLinha" << "" << "lblLinha" << "0" << "<Todas>";
        QTest::newRow("chamber found") << "edCamara" << "7" << "lblCamara" << "7" << "CAMARA 07 RESFRIADOS";
        // For chamber and contract, -1 is a value of its own, meaning none, and differs from 0,
        // meaning all.
        QTest::newRow("no chamber") << "edCamara" << "-1" << "lblCamara" << "-1" << "<Sem Câmara>";
        // A sign without digits passes the key filter, so the exit handler turns it into 0.
        QTest::newRow("chamber dash") << "edCamara" << "-" << "lblCamara" << "0" << "<Todas>";
        QTest::newRow("chamber not found") << "edCamara" << "44" << "lblCamara" << "44" << "";
        QTest::newRow("contract found") << "edContrato" << "500" << "lblContrato" << "500" << "EXPORTACAO HONG KONG";
        QTest::newRow("no contract") << "edContrato" << "-1" << "lblContrato" << "-1" << " <Sem Contrato>";
        QTest::newRow("conservation") << "edtConservacao" << "2" << "txtConservacao" << "2" << "RESFRIADO";
        // Treated as zero for the label, but the text is left as it was typed.
        QTest::newRow("conservation zero") << "edtConservacao" << "00" << "txtConservacao" << "00" << "<Todos>";
        QTest::newRow("company found") << "edt_empresa" << "2" << "Label4" << "2" << "CARNES DO SUL SA";
        QTest::newRow("company not found") << "edt_empresa" << "8" << "Label4" << "8" << "";
        // With the line at 0 any product is accepted; productOfAnotherLine() covers the case with
        // a line chosen.
        QTest::newRow("product in any line") << "EdtProduto" << "2001" << "Label8" << "2001" << "FIGADO RESFRIADO";
        QTest::newRow("warehouse emptied") << "Edt_Almoxarifado" << "" << "lbl_AlmoxarifadoDescricao" << "0" << "<Todos>";
        QTest::newRow("warehouse found") << "Edt_Almoxarifado" << "15" << "lbl_AlmoxarifadoDescricao" << "15" << "CAMARAS DE ESTOCAGEM";
        // This field has no label, so it is named twice and both expectations read the same edit.
        QTest::newRow("days emptied") << "EdtDiasEstoqueFim" << "" << "EdtDiasEstoqueFim" << "0" << "0";
    }
    void exitHandlers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedLabel);
        showForm();
        MessageRecorder rec;
        // The converted name is a temporary that lives until the end of the call, long enough for
        // the field lookup.
        typeAndLeave(field.toLatin1().constData(), typed);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QCOMPARE(rec.texts(), QStringList());   // codes that match nothing give no message
        QCOMPARE(textOf(form.get(), field.toLatin1().constData()), expectedText);
        QCOMPARE(textOf(form.get(), label.toLatin1().constData()), expectedLabel);
    }

    // Leaving the company field sets the warehouse anew, even over one the user has typed.
    void companyChangeReplacesTheWarehouse()
    {
        showForm();
        // 15 differs from the default of company 1, so the return to 12 can only come from the
        // company change.
        typeAndLeave("Edt_Almoxarifado", "15");
        typeAndLeave("edt_empresa", "1");
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("12"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("EXPEDICAO CENTRAL"));
        typeAndLeave("edt_empresa", "3");   // no parameter row
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("<Todos>"));
    }

    // A warehouse is looked up within the chosen company, or among all of them when the company is
    // 0.
    void warehouseNotFound()
    {
        showForm();
        MessageRecorder rec;
        typeAndLeave("Edt_Almoxarifado", "20");   // belongs to company 2, the filter is company 0: found
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("DEPOSITO SUL"));
        typeAndLeave("Edt_Almoxarifado", "77");
        // Here the full record is compared, since this message has its own title and kind besides
        // the text.
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().text, QStringLiteral("Almoxarifado não localizado!"));
        QCOMPARE(rec.records().first().title, QStringLiteral("..:: Atenção ::.."));
        QCOMPARE(rec.records().first().kind, Messages::Kind::Warning);
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QString());
        // The wrong code stays for the user to correct, unlike a wrong product code, which is set
        // back to 0.
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("77"));
        QTRY_VERIFY(child(form.get(), "Edt_Almoxarifado")->hasFocus());
    }

    // A chosen line narrows the product lookup, so a product that exists elsewhere is refused as
    // if it were unknown.
    void productOfAnotherLine()
    {
        showForm();
        MessageRecorder rec;
        // The line has to be left first; the same code 2001 is accepted in exitHandlers(), where
        // no line is set.
        typeAndLeave("edLinha", "10");
        typeAndLeave("EdtProduto", "1001");
        QCOMPARE(textOf(form.get(), "Label8"), QStringLiteral("CONTRA FILE CONGELADO"));
        typeAndLeave("EdtProduto", "2001");   // line 20's product
        QCOMPARE(rec.texts(), QStringList{"Produto não encontrado para esta linha ou não cadastrado no sistema!"});
        // The code goes back to all products, and its name follows.
        QCOMPARE(textOf(form.get(), "EdtProduto"), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "Label8"), QStringLiteral("<Todos>"));
        // The focus returns to the field later, so the wait also gives a second message time to
        // appear before they are counted.
        QTRY_VERIFY(child(form.get(), "EdtProduto")->hasFocus());
        // The field the Tab went to saw no exit: no second message.
        QCOMPARE(rec.texts().size(), 1);
    }

    void productMix()
    {
        showForm();
        MessageRecorder rec;
        // Needed first, because the mix field is read-only until the box is ticked and would
        // ignore the keys.
        child<QCheckBox>(form.get(), "ckbMixProduto")->click();
        typeAndLeave("edtMixProduto", "3");
        QCOMPARE(textOf(form.get(), "txtMixProduto"), QStringLiteral("MIX CHURRASCO"));
        typeAndLeave("edtMixProduto", "4");
        QCOMPARE(rec.texts(), QStringList{"Mix de Produto não encontrado ou não cadastrado no sistema!"});
        // An unknown mix empties the field, where an unknown product puts 0 and an unknown
        // warehouse leaves the code.
        QCOMPARE(textOf(form.get(), "edtMixProduto"), QString());
        QCOMPARE(textOf(form.get(), "txtMixProduto"), QString());
    }

    // Text that gets past the key filter fails at conversion when the field is left. This is an
    // exception and not a message, so it arrives in errors.
    void codeThatIsNoWholeNumberGoesToTheErrorDialog()
    {
        showForm();
        auto *camara = child<QLineEdit>(form.get(), "edCamara");
        camara->setText("1-2");   // pasted: the key filter does not see it
        // typeAndLeave() is no use here: it would type the text through the key filter, and the
        // second sign would not get into the field.
        camara->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(camara, Qt::Key_Tab);
        QCOMPARE(errors, QStringList{"Câmara: '1-2' não é um número."});
        // The failed exit leaves the text unchanged, so the user can see what was wrong.
        QCOMPARE(camara->text(), QStringLiteral("1-2"));
    }

    // Each row gives the keys pressed and what is left of them. Signs pass only in the chamber and
    // contract fields, and the product field takes letters as well.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("line: digits only") << "edLinha" << "1-a2" << "12";
        // Stopped by the field's maximum length of 10, not by the digit filter.
        QTest::newRow("line: ten characters") << "edLinha" << "123456789012" << "1234567890";
        QTest::newRow("chamber: sign") << "edCamara" << "-1x" << "-1";
        QTest::newRow("contract: sign") << "edContrato" << "-7b" << "-7";
        QTest::newRow("conservation") << "edtConservacao" << "a3" << "3";
        QTest::newRow("address") << "Edt_Endereco" << "3.0" << "30";
        QTest::newRow("days") << "EdtDiasEstoqueIni" << "1 5" << "15";
        QTest::newRow("product: anything") << "EdtProduto" << "1a" << "1a";
    }
    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        showForm();
        auto *e = child<QLineEdit>(form.get(), field.toLatin1().constData());
        e->setFocus(Qt::MouseFocusReason);
        // Removes the default 0, which would otherwise stand in front of the typed text.
        e->clear();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), kept);
        QTest::keyClick(e, Qt::Key_Backspace);   // Backspace passes
        // One character less than before, for instance 12 becomes 1: the filter must let editing
        // keys through and not only digits.
        QCOMPARE(e->text(), kept.chopped(1));
    }

    // Enter acts like Tab in the fields but makes a new line in the SIF memo. The two other memos
    // switch the form's key preview off while they have the focus and handle Enter themselves.
    void enterMovesOnExceptInTheSifMemo()
    {
        showForm();
        TF_REstoqueGeral *f = form.get();
        auto *linha = child<QLineEdit>(f, "edLinha");
        linha->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(linha, Qt::Key_Return);
        // The chamber field is the next one in the tab order after the line.
        QVERIFY(child(f, "edCamara")->hasFocus());

        auto *sif = child<QPlainTextEdit>(f, "MemoSIF");
        sif->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(sif, "12");
        QTest::keyClick(sif, Qt::Key_Return);
        QTest::keyClicks(sif, "15");
        QCOMPARE(sif->toPlainText(), QStringLiteral("12\n15"));

        // The slaughter-lot and movement-kind memos do not break lines.
        auto *especie = child<QPlainTextEdit>(f, "edtEspecieMovimento");
        especie->setFocus(Qt::MouseFocusReason);
        // Read while the memo has the focus; once the focus has moved on, the preview must be on
        // again, or Enter would stop working in the other fields.
        QVERIFY(!f->keyPreview());
        QTest::keyClicks(especie, "VE");
        QTest::keyClick(especie, Qt::Key_Return);
        QCOMPARE(especie->toPlainText(), QStringLiteral("VE"));
        QVERIFY(child(f, "chk_dataEmbalagem")->hasFocus());
        QVERIFY(f->keyPreview());

        auto *lote = child<QPlainTextEdit>(f, "memoLoteAbate");
        lote->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(lote, "77");
        // Key_Enter is the key of the numeric pad, Key_Return the main one used above; both must
        // leave the memo.
        QTest::keyClick(lote, Qt::Key_Enter);
        QCOMPARE(lote->toPlainText(), QStringLiteral("77"));
        QVERIFY(!lote->hasFocus());
    }

    // A run can start while a field still has the focus, so its exit handling has not taken place
    // yet. The run has to catch up on it, or it would work with a code that was never looked up.
    void leftFieldIsLookedUpBeforeTheRun()
    {
        showForm();
        auto *produto = child<QLineEdit>(form.get(), "EdtProduto");
        produto->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(produto, "1001");
        // click() does not move the focus, so the product name can only come from a lookup made by
        // the button's own handling.
        child<QToolButton>(form.get(), "B_Visualiza")->click();
        QCOMPARE(textOf(form.get(), "Label8"), QStringLiteral("CONTRA FILE CONGELADO"));
        // The click returns after the attempt is over, and the window must be free for another
        // one.
        QVERIFY(!form->runInProgress());
    }

    // An empty choice makes the actor cancel. The other rows pick by a cell's text, which may be
    // the code or the description.
    void lineLookup_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<bool>("byF3");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("chosen by the button") << QStringList{"20"} << false << "20" << "MIUDOS BOVINOS";
        QTest::newRow("chosen by F3") << QStringList{"10"} << true << "10" << "BOVINOS CONGELADOS";
        // The grid text has a leading blank that must match exactly, while the label shows it
        // without one.
        QTest::newRow("all lines row") << QStringList{" <Todas>"} << false << "0" << "<Todas>";
        QTest::newRow("cancelled") << QStringList{} << false << "0" << "<Todas>";
    }
    void lineLookup()
    {
        QFETCH(QStringList, choice);
        QFETCH(bool, byF3);
        QFETCH(QString, code);
        QFETCH(QString, label);
        showForm();
        // Must stand before the click or key press, which does not return until the dialog has
        // closed; the actor works from its timer in the meantime.
        LookupActor actor("TF_PesquisaGlobal5", "DBGrid1", choice);
        if (byF3) {
            auto *linha = child<QLineEdit>(form.get(), "edLinha");
            linha->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(linha, Qt::Key_F3);
        } else {
            child<QToolButton>(form.get(), "b_Linha")->click();
        }
        // Proves that a dialog did open. The cancelled row expects the start values and would pass
        // without one.
        QVERIFY(actor.acted);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QCOMPARE(textOf(form.get(), "edLinha"), code);
        QCOMPARE(textOf(form.get(), "lblLinha"), label);
    }

    void chamberAndContractLookups()
    {
        showForm();
        {
            // Each actor lives in its own scope, so it serves one dialog and is gone before the
            // next one opens.
            LookupActor actor("TF_PesquisaGlobal5", "DBGrid1", {" <Sem Câmara>"});
            child<QToolButton>(form.get(), "b_Camara")->click();
            QVERIFY(actor.acted);
        }
        // Picking the row for no chamber puts -1 in the field, the same value a user may type.
        QCOMPARE(textOf(form.get(), "edCamara"), QStringLiteral("-1"));
        QCOMPARE(textOf(form.get(), "lblCamara"), QStringLiteral("<Sem Câmara>"));
        {
            LookupActor actor("TF_PesquisaGlobal5", "DBGrid1", {"EXPORTACAO HONG KONG"});
            child<QToolButton>(form.get(), "b_Contrato")->click();
            QVERIFY(actor.acted);
        }
        QCOMPARE(textOf(form.get(), "edContrato"), QStringLiteral("500"));
        QCOMPARE(textOf(form.get(), "lblContrato"), QStringLiteral("EXPORTACAO HONG KONG"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        // A company that is not a whole number stops the contract lookup with
        // the conversion error, which names the field.
        child<QLineEdit>(form.get(), "edt_empresa")->setText("1,5");
        // No actor is waiting, since the conversion has to fail before a dialog opens. The error
        // list was empty until here, so the comparison finds just this one.
        child<QToolButton>(form.get(), "b_Contrato")->click();
        QCOMPARE(errors, QStringList{"Empresa: '1,5' não é um número."});
    }

    void warehouseLookup()
    {
        showForm();
        {
            // This lookup uses another dialog class and grid name than the line, chamber and
            // contract ones; with a wrong name the actor would not find the dialog or its grid.
            LookupActor actor("TF_PesquisaGlobal5Report", "cxGrid1", {"CAMARAS DE ESTOCAGEM"});
            child<QToolButton>(form.get(), "b_almoxarifado")->click();
            QVERIFY(actor.acted);
        }
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("15"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("CAMARAS DE ESTOCAGEM"));
        {
            // With no codes the actor presses the cancel button. The field holds 15 from the first
            // part, so a change to 0 is really caused by cancelling.
            LookupActor actor("TF_PesquisaGlobal5Report", "cxGrid1", {});
            child<QToolButton>(form.get(), "b_almoxarifado")->click();
            QVERIFY(actor.acted);
        }
        // Cancelled: back to all warehouses.
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("<Todos>"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    }

    void movementKindsAreAppended()
    {
        showForm();
        auto *especie = child<QPlainTextEdit>(form.get(), "edtEspecieMovimento");
        // Existing text, to show that the lookup adds below it and does not replace it.
        especie->setPlainText("XX");
        // Several rows are selected in one dialog; each becomes a line of its own, in the order
        // given here.
        LookupActor actor("TF_PesquisaMultiplaSelecao5", "DBGrid1", {"VE", "DV", "TR"});
        child<QToolButton>(form.get(), "btnEspecieMovimento")->click();
        QVERIFY(actor.acted);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QCOMPARE(especie->toPlainText(), QStringLiteral("XX\nVE\nDV\nTR"));
    }

    // The rows follow the three choices of the group. The middle one hides both elements and
    // empties the caption.
    void blockedProductionMark_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Listar") << 0 << true << true << "Listar Caixas com produção \"Bloqueada\"";
        QTest::newRow("Não Listar") << 1 << false << false << "";
        QTest::newRow("somente bloqueadas") << 2 << true << true
                                            << "Listar Caixas somente com produção \"Bloqueada\"";
    }
    void blockedProductionMark()
    {
        QFETCH(int, index);
        QFETCH(bool, visible);
        QFETCH(bool, checked);
        QFETCH(QString, caption);
        showForm();
        child<RadioGroup>(form.get(), "grpbxProducaoBloqueada")->button(index)->click();
        Element caixa, rotulo;
        // Set to the opposite of what is expected, so that the test passes only if the function
        // assigns both values.
        caixa.visible = !visible;
        caixa.checked = !checked;
        // The function works on the two elements passed by pointer, so no report has to be built
        // for this test.
        form->MarcaProducaoBloqueada(&caixa, &rotulo);
        QCOMPARE(caixa.visible, visible);
        QCOMPARE(caixa.checked, checked);
        QCOMPARE(rotulo.visible, visible);
        QCOMPARE(rotulo.caption, caption);
    }

    // The numbers are the dispatcher's language codes. Each row gives one caption and one hint, so
    // both kinds of text are covered.
    void translations_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("visualiza");
        QTest::addColumn<QString>("sairHint");
        QTest::newRow("Portuguese") << 1 << "&Visualiza" << "Fechar a janela";
        QTest::newRow("Spanish") << 2 << "&Ver" << "Cierre la ventana";
        QTest::newRow("English") << 3 << "&View" << "Close the window";
    }
    void translations()
    {
        QFETCH(int, language);
        QFETCH(QString, visualiza);
        QFETCH(QString, sairHint);
        LanguageDispatcher dispatcher;
        // Installed and switched before showForm(), so the window is translated while it opens.
        LanguageDispatcher::setMain(&dispatcher);
        dispatcher.setActiveLanguage(language);
        showForm();
        QCOMPARE(textOf(form.get(), "B_Visualiza"), visualiza);
        QCOMPARE(child(form.get(), "B_Sair")->toolTip(), sairHint);
        // Only English has another text for this button; in Spanish it stays as in Portuguese.
        QCOMPARE(textOf(form.get(), "B_Imprime"), language == 3 ? QStringLiteral("&Print") : QStringLiteral("&Imprime"));
        // The window's own caption and the filter labels stay Portuguese.
        QCOMPARE(form->windowTitle(), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
        QCOMPARE(textOf(form.get(), "Label3"), QStringLiteral("Linha de Produto"));
        QVERIFY(!child(form.get(), "B_Exportar")->isVisible());
        QVERIFY(!child(form.get(), "B_Envia")->isVisible());
        // Switching while the window is open must relabel it at once, without building it again.
        dispatcher.setActiveLanguage(1);
        QCOMPARE(textOf(form.get(), "B_Visualiza"), QStringLiteral("&Visualiza"));
        // The dispatcher is a local object, so the window is closed and the global pointer cleared
        // before it goes out of scope. Leaving the window to cleanup() would let it outlive the
        // dispatcher.
        form.reset();
        LanguageDispatcher::setMain(nullptr);
    }
};

// Provides the main function with a QApplication, which widgets need. The moc include below
// belongs to it, because a Q_OBJECT class defined in a source file needs its generated code in the
// same unit.
QTEST_MAIN(TstEstoqueForm)
#include "tst_estoque_form.moc"
