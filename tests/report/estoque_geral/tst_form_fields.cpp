// The EST03 window's keys, dates and field messages as a person meets them:
// clicks, typed keys, Tab and Enter on the offscreen platform, with the real
// message boxes, the error dialog and the preview opened and closed.

#include "ModalActor.h"
#include "WindowJourney.h"

#include "dialogs/TF_Erro.h"
#include "i18n/Translator.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

class TstFormFields : public QObject
{
    Q_OBJECT

    std::unique_ptr<StatementFixture> fx;
    std::unique_ptr<TF_Erro> erro;
    std::unique_ptr<TF_REstoqueGeral> form;
    QTemporaryDir dir;

    void openWindow()
    {
        form = std::make_unique<TF_REstoqueGeral>(fx->database());
        // "Imprime" prints into a file of the test.
        form->printer()->setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
        QVERIFY(journey::show(form.get()));
    }
    void backToForm() { QVERIFY(journey::backTo(form.get())); }
    void typeInto(const char *field, const QString &typed) { journey::typeInto(form.get(), field, typed); }
    void click(const char *name)
    {
        QTest::mouseClick(child<QAbstractButton>(form.get(), name), Qt::LeftButton);
    }
    QString focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }

private slots:
    void init()
    {
        fx = journey::database();
        // Errors reach the library's error dialog, which asks the host for the text.
        erro = std::make_unique<TF_Erro>();
        erro->install(fx->database());
    }
    void cleanup()
    {
        form.reset();
        erro.reset();
        ErrorGuard::setHandler(nullptr);
        fx.reset();
    }

    // However a run ends, Enter in a code field moves on again: the digit
    // typed next goes to the next field.
    void enterMovesOnAfterARun_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("preview closed") << "" << "B_Visualiza" << QStringList{"preview"};
        QTest::newRow("printed") << "" << "B_Imprime" << QStringList{};
        QTest::newRow("from the movement-kind memo") << "memo" << "B_Visualiza" << QStringList{"preview"};
        QTest::newRow("refused, the focus on the field")
            << "days" << "B_Visualiza"
            << QStringList{"aviso: ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade "
                           "de Dias Estoque Inicial. Por favor verifique."};
        QTest::newRow("refused") << "mix" << "B_Imprime"
                                 << QStringList{"aviso: ATENÇÃO! É necessário informar o Mix de Produto. Por favor "
                                                "verifique."};
        QTest::newRow("error") << "line" << "B_Visualiza"
                               << QStringList{"erro: Linha de Produto 99 não cadastrada."};
    }
    void enterMovesOnAfterARun()
    {
        QFETCH(QString, way);
        QFETCH(QString, button);
        QFETCH(QStringList, seen);
        openWindow();
        QVERIFY(form->keyPreview());
        {
            ModalActor actor;
            if (way == QLatin1String("memo")) {
                auto *especie = child<QPlainTextEdit>(form.get(), "edtEspecieMovimento");
                QTest::mouseClick(especie->viewport(), Qt::LeftButton);
                QTest::keyClicks(especie, "VE");
            } else if (way == QLatin1String("days")) {
                typeInto("EdtDiasEstoqueFim", "5");
                typeInto("EdtDiasEstoqueIni", "7");
            } else if (way == QLatin1String("mix")) {
                click("ckbMixProduto");
            } else if (way == QLatin1String("line")) {
                typeInto("edLinha", "99");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            click(button.toLatin1().constData());
            QCOMPARE(actor.seen, seen);
        }
        backToForm();
        QVERIFY(form->keyPreview());

        auto *camara = child<QLineEdit>(form.get(), "edCamara");
        QTest::mouseClick(camara, Qt::LeftButton);
        QTest::keyClick(camara, Qt::Key_End);
        QTest::keyClick(camara, Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("edContrato"));
        QTest::keyClicks(QApplication::focusWidget(), "9");
        QCOMPARE(camara->text(), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "edContrato"), QStringLiteral("9"));
    }

    // A typed date that does not exist is said to be wrong, and the field
    // keeps the focus and the text until it holds a date.
    void impossibleDateIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::newRow("production from, Tab") << "Chk_Periodo" << "DT_Inicial" << int(Qt::Key_Tab);
        QTest::newRow("production to, Enter") << "Chk_Periodo" << "DT_Final" << int(Qt::Key_Return);
        QTest::newRow("base date, Tab") << "ckbDataBase" << "edtDataBase" << int(Qt::Key_Tab);
        QTest::newRow("packaging to, Tab") << "chk_dataEmbalagem" << "DT_EmbalagemFim" << int(Qt::Key_Tab);
    }
    void impossibleDateIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(int, key);
        openWindow();
        click(box.toLatin1().constData());
        auto *date = child<DateEdit>(form.get(), field.toLatin1().constData());
        ModalActor actor;
        QTest::mouseClick(date, Qt::LeftButton);
        date->home(false);
        QTest::keyClicks(date, "31022026");
        QCOMPARE(date->text(), QStringLiteral("31/02/2026"));
        QTest::keyClick(date, Qt::Key(key));
        QTRY_COMPARE(actor.seen, QStringList{"aviso: Data inválida: 31/02/2026"});
        backToForm();
        QTRY_COMPARE(focused(), field);
        QCOMPARE(date->text(), QStringLiteral("31/02/2026"));
        QVERIFY(date->isEmpty());

        // Corrected, the date is taken and the focus moves on.
        date->selectAll();
        QTest::keyClicks(date, "28022026");
        QTest::keyClick(date, Qt::Key(key));
        QCOMPARE(date->date(), QDate(2026, 2, 28));
        QVERIFY(focused() != field);
        QCOMPARE(actor.seen.size(), 1);
    }

    // A field that refuses what was typed says so once: the run that the
    // click asked for does not start on the refused value.
    void oneMessagePerMistake_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("company not a number") << "edt_empresa" << "abc" << "erro: Empresa: 'abc' não é um número.";
        QTest::newRow("chamber not a number") << "edCamara" << "1-2" << "erro: Câmara: '1-2' não é um número.";
        QTest::newRow("product of another line")
            << "EdtProduto" << "300" << "aviso: Produto não encontrado para esta linha ou não cadastrado no sistema!";
        QTest::newRow("warehouse not found") << "Edt_Almoxarifado" << "77" << "aviso: Almoxarifado não localizado!";
        QTest::newRow("impossible date") << "DT_Inicial" << "31022026" << "aviso: Data inválida: 31/02/2026";
    }
    void oneMessagePerMistake()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        openWindow();
        if (field == QLatin1String("EdtProduto")) {
            typeInto("edLinha", "12");   // BOVINOS: FIGADO (300) is of line 7
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        if (field == QLatin1String("DT_Inicial"))
            click("Chk_Periodo");
        ModalActor actor;
        typeInto(field.toLatin1().constData(), typed);
        click("B_Visualiza");
        QCOMPARE(actor.seen, QStringList{message});
        QVERIFY(!form->runInProgress());
        backToForm();
        // The refused field keeps the focus where it asks for it.
        if (message.startsWith(QLatin1String("aviso")))
            QTRY_COMPARE(focused(), field);
    }

    // A field whose value fails keeps the focus: corrected there, it says
    // nothing more, and no other field repeats its error.
    void failedFieldIsCorrectedInPlace()
    {
        openWindow();
        ModalActor actor;
        typeInto("edt_empresa", "abc");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(actor.seen, QStringList{"erro: Empresa: 'abc' não é um número."});
        backToForm();
        QTRY_COMPARE(focused(), QStringLiteral("edt_empresa"));
        QCOMPARE(textOf(form.get(), "Label4"), QString());
        typeInto("edt_empresa", "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Edt_Almoxarifado"));
        QCOMPARE(textOf(form.get(), "Label4"), QStringLiteral("NUVRA FILIAL SUL"));
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("20"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("EXPEDICAO SUL"));
        QCOMPARE(actor.seen.size(), 1);
    }

    // A code and the name beside it agree: a code put back shows its name,
    // and a text that is no company leaves the warehouse as it was.
    void codeAndNameAgree_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("company too long for a number")
            << "edt_empresa" << "1234567890123456"
            << "erro: Empresa: '1234567890123456' não é um código válido (número inteiro de até 15 dígitos)."
            << "Edt_Almoxarifado" << "10" << "lbl_AlmoxarifadoDescricao" << "CAMARAS FRIAS";
        QTest::newRow("company with a fraction")
            << "edt_empresa" << "1.5"
            << "erro: Empresa: '1.5' não é um código válido (número inteiro de até 15 dígitos)."
            << "Edt_Almoxarifado" << "10" << "lbl_AlmoxarifadoDescricao" << "CAMARAS FRIAS";
        QTest::newRow("product put back to all")
            << "EdtProduto" << "300" << "aviso: Produto não encontrado para esta linha ou não cadastrado no sistema!"
            << "EdtProduto" << "0" << "Label8" << "<Todos>";
    }
    void codeAndNameAgree()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QString, expectedCode);
        QFETCH(QString, name);
        QFETCH(QString, expectedName);
        openWindow();
        typeInto("edLinha", "12");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeInto("EdtProduto", "101");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(textOf(form.get(), "Label8"), QStringLiteral("PICANHA"));
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("10"));
        ModalActor actor;
        typeInto(field.toLatin1().constData(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(actor.seen, QStringList{message});
        QCOMPARE(textOf(form.get(), code.toLatin1().constData()), expectedCode);
        QCOMPARE(textOf(form.get(), name.toLatin1().constData()), expectedName);
    }

    // The error dialog names the field and the value, in the window's words,
    // whichever language the tool bar speaks.
    void errorsNameTheFieldAndValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("run");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown line") << "edLinha" << "99" << true << 1 << "Linha de Produto 99 não cadastrada.";
        QTest::newRow("unknown line, English tool bar")
            << "edLinha" << "99" << true << 3 << "Linha de Produto 99 não cadastrada.";
        QTest::newRow("company") << "edt_empresa" << "abc" << false << 1 << "Empresa: 'abc' não é um número.";
        QTest::newRow("company, Spanish tool bar")
            << "edt_empresa" << "abc" << false << 2 << "Empresa: 'abc' não é um número.";
        QTest::newRow("contract") << "edContrato" << "--5" << false << 1 << "Contrato: '--5' não é um número.";
        QTest::newRow("conservation") << "edtConservacao" << "3-" << false << 1
                                      << "Tipo Conservação: '3-' não é um número.";
        QTest::newRow("product") << "EdtProduto" << "1a" << false << 1 << "Código Produto: '1a' não é um número.";
        QTest::newRow("days in stock") << "EdtDiasEstoqueIni" << "1-" << true << 1
                                       << "Dias Estoque: '1-' não é um número.";
        QTest::newRow("mix") << "edtMixProduto" << "x" << false << 1 << "Mix de Produto: 'x' não é um número.";
    }
    void errorsNameTheFieldAndValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, run);
        QFETCH(int, language);
        QFETCH(QString, message);
        openWindow();
        form->translator()->setLanguage(language);
        if (field == QLatin1String("edtMixProduto"))
            click("ckbMixProduto");
        ModalActor actor;
        typeInto(field.toLatin1().constData(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (run)
            click("B_Visualiza");
        QTRY_COMPARE(actor.seen, QStringList{QStringLiteral("erro: ") + message});
        QCOMPARE(erro->technicalMessage(), message);
        QCOMPARE(textOf(form.get(), field.toLatin1().constData()), typed);
    }

    // A code the window holds without its field having been left (set by a
    // lookup, or pasted) stops the run, which names the field as the window
    // captions it.
    void runNamesTheFieldOfACodeItCannotRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("company") << "edt_empresa" << "Empresa";
        QTest::newRow("warehouse") << "Edt_Almoxarifado" << "Almoxarifado";
        QTest::newRow("line") << "edLinha" << "Linha de Produto";
        QTest::newRow("chamber") << "edCamara" << "Câmara";
        QTest::newRow("contract") << "edContrato" << "Contrato";
        QTest::newRow("conservation") << "edtConservacao" << "Tipo Conservação";
        QTest::newRow("product") << "EdtProduto" << "Código Produto";
        QTest::newRow("mix") << "edtMixProduto" << "Mix de Produto";
        QTest::newRow("address") << "Edt_Endereco" << "Endereço";
    }
    void runNamesTheFieldOfACodeItCannotRead()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        openWindow();
        if (field == QLatin1String("edtMixProduto"))
            click("ckbMixProduto");
        // The focus on the break, away from the field.
        auto *quebra = child<QComboBox>(form.get(), "cmbQuebra");
        quebra->setFocus(Qt::TabFocusReason);
        // The address field is the chamber-and-address break's.
        while (field == QLatin1String("Edt_Endereco") && quebra->currentIndex() < 14)
            QTest::keyClick(quebra, Qt::Key_Down);
        child<QLineEdit>(form.get(), field.toLatin1().constData())->setText(QStringLiteral("1.5"));
        ModalActor actor;
        click("B_Visualiza");
        QTRY_COMPARE(actor.seen, QStringList{QStringLiteral("erro: %1: '1.5' não é um código válido (número inteiro de "
                                                            "até 15 dígitos).").arg(caption)});
        QVERIFY(!form->runInProgress());
    }

    // A base-date run reads a warehouse field left empty as every warehouse,
    // and the window then shows it so.
    void baseDateRunShowsAllWarehouses()
    {
        openWindow();
        click("ckbDataBase");
        QVERIFY(!textOf(form.get(), "lbl_AlmoxarifadoDescricao").isEmpty());
        child<QLineEdit>(form.get(), "Edt_Almoxarifado")->clear();   // not left: its own handler did not run
        ModalActor actor;
        click("B_Visualiza");
        QTRY_VERIFY(!actor.seen.isEmpty());
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("0"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("<Todos>"));
    }

    // A lookup button reads the codes it filters by as the fields do, and
    // names the field when one holds no code.
    void lookupNamesTheFieldItReads_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        const QString notACode = QStringLiteral(": '1.5' não é um código válido (número inteiro de até 15 dígitos).");
        QTest::newRow("product lookup, line") << "edLinha" << "SpeedButton1" << "Linha de Produto" + notACode;
        QTest::newRow("address lookup, chamber") << "edCamara" << "SpB_Endereco" << "Câmara" + notACode;
    }
    void lookupNamesTheFieldItReads()
    {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, message);
        openWindow();
        if (button == QLatin1String("SpB_Endereco")) {
            // The address field is the chamber-and-address break's.
            auto *quebra = child<QComboBox>(form.get(), "cmbQuebra");
            quebra->setCurrentIndex(14);
        }
        // The field holds the text without having been left (set by the window itself).
        child<QLineEdit>(form.get(), field.toLatin1().constData())->setText(QStringLiteral("1.5"));
        ModalActor actor;
        click(button.toLatin1().constData());
        QTRY_COMPARE(actor.seen, QStringList{QStringLiteral("erro: ") + message});
    }

    // The "Produção Bloqueada" choices are written like the rest of the form.
    void blockedProductionChoicesInTheFormFont()
    {
        openWindow();
        const QFontInfo form8(child(form.get(), "lblProducaoBloqueada")->font());
        QCOMPARE(form8.pointSize(), 8);
        for (const char *name : {"grpbxProducaoBloqueada_0", "grpbxProducaoBloqueada_1", "grpbxProducaoBloqueada_2",
                                 "rgTipoRelatorio_0", "rgOrdenacao_1"}) {
            const QFontInfo shown(child<QRadioButton>(form.get(), name)->font());
            QCOMPARE(shown.family(), form8.family());
            QCOMPARE(shown.pointSize(), form8.pointSize());
            QCOMPARE(shown.bold(), form8.bold());
        }
    }
};

QTEST_MAIN(TstFormFields)
#include "tst_form_fields.moc"
