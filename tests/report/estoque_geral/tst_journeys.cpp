// The EST03 window as a user meets it: real focus moves, key presses and
// clicks on the offscreen platform, from the filters to the printed header.

#include "LookupActor.h"
#include "WindowJourney.h"

#include "platform/db/Query.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RegionalSettings.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace
{
// The preview's pages as text, from the modal preview that a click opens;
// the preview is then closed with Escape, as a user would.
struct PreviewReader
{
    QTimer timer;
    QStringList texts;
    bool seen = false;
    PreviewReader()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *preview = qobject_cast<TF_Preview *>(w);
                if (!preview || !preview->isVisible())
                    continue;
                timer.stop();
                seen = true;
                preview->viewer()->generate();
                if (auto pages = preview->viewer()->pageModel())
                    for (int i = 0; i < pages->pageCount(); ++i)
                        texts += pages->pageTexts(i);
                QTest::keyClick(preview, Qt::Key_Escape);
                return;
            }
        });
        timer.start();
    }
};
}

class TstJourneys : public QObject
{
    Q_OBJECT

    std::unique_ptr<StatementFixture> fx;
    std::unique_ptr<TF_REstoqueGeral> form;
    QStringList errors;
    MessageRecorder messages;

    static void backTo(QWidget *window)
    {
        if (!journey::backTo(window))
            qWarning("the window did not become active again");
    }
    std::unique_ptr<TF_REstoqueGeral> openWindow()
    {
        auto w = std::make_unique<TF_REstoqueGeral>(fx->database());
        if (!journey::show(w.get()))
            qWarning("the window did not become active");
        return w;
    }
    // "Visualiza" clicked; the preview's texts, read before it closes.
    QStringList visualiza(QWidget *form)
    {
        PreviewReader reader;
        QTest::mouseClick(child<QToolButton>(form, "B_Visualiza"), Qt::LeftButton);
        if (!reader.seen)
            qWarning("no preview");
        return reader.texts;
    }

private slots:
    void init()
    {
        fx = journey::database();
        errors.clear();
        ErrorGuard::setHandler([this](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    }
    void cleanup()
    {
        form.reset();
        fx.reset();
        ErrorGuard::setHandler(nullptr);
    }

    // A warehouse chosen while the focus stays in the company field is the
    // one the report prints: the run's focus move leaves the company field
    // unchanged, and an unchanged company keeps the user's warehouse.
    void chosenWarehouseIsPrinted_data()
    {
        QTest::addColumn<bool>("withTheButton");
        QTest::newRow("picked with the lookup button") << true;
        QTest::newRow("typed, then back into the company") << false;
    }
    void chosenWarehouseIsPrinted()
    {
        QFETCH(bool, withTheButton);
        form = openWindow();
        auto *empresa = child<QLineEdit>(form.get(), "edt_empresa");
        QVERIFY(empresa->hasFocus());
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("10"));   // company 1's default
        if (withTheButton) {
            LookupActor actor("TF_PesquisaGlobal5Report", "cxGrid1", {"12"});
            QTest::mouseClick(child<QToolButton>(form.get(), "b_almoxarifado"), Qt::LeftButton);
            QVERIFY(actor.acted);
            backTo(form.get());
        } else {
            journey::typeAndLeave(form.get(), "Edt_Almoxarifado", "12");
            QTest::mouseClick(empresa, Qt::LeftButton);
        }
        QVERIFY(empresa->hasFocus());
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("12"));

        const QStringList texts = visualiza(form.get());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("12"));
        QVERIFY2(texts.contains(QStringLiteral("12 - EXPEDICAO NORTE")), qPrintable(texts.join(" | ")));
        // Warehouse 12 holds only the copy of label 7 (FIGADO); PICANHA is in 10.
        QVERIFY(texts.contains(QStringLiteral("FIGADO")));
        QVERIFY(!texts.contains(QStringLiteral("PICANHA")));
    }

    // Changing the company still brings that company's default warehouse;
    // leaving the company field unchanged does not.
    void companyChangeLoadsItsDefault()
    {
        form = openWindow();
        journey::typeAndLeave(form.get(), "Edt_Almoxarifado", "12");
        journey::typeAndLeave(form.get(), "edt_empresa", "0");   // unchanged: all companies
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("12"));
        journey::typeAndLeave(form.get(), "edt_empresa", "2");
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("20"));
        QCOMPARE(textOf(form.get(), "lbl_AlmoxarifadoDescricao"), QStringLiteral("EXPEDICAO SUL"));
        journey::typeAndLeave(form.get(), "Edt_Almoxarifado", "13");
        journey::typeAndLeave(form.get(), "edt_empresa", "02");  // the same company
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("13"));
        journey::typeAndLeave(form.get(), "edt_empresa", "0");   // back to all: the session company's default
        QCOMPARE(textOf(form.get(), "Edt_Almoxarifado"), QStringLiteral("10"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    }

    // F3 in a field opens the lookup of that field's own window and writes
    // the choice there, whichever EST03 window was opened last and whether
    // the other one is shown or only hidden (a closed window is hidden).
    void f3BelongsToItsWindow_data()
    {
        QTest::addColumn<QString>("hidden");   // older, newer or none
        QTest::addColumn<bool>("inOlder");
        QTest::newRow("F3 in the older, the newer hidden") << "newer" << true;
        QTest::newRow("F3 in the newer, the older hidden") << "older" << false;
        QTest::newRow("F3 in the older, both shown") << "none" << true;
        QTest::newRow("F3 in the newer, both shown") << "none" << false;
    }
    void f3BelongsToItsWindow()
    {
        QFETCH(QString, hidden);
        QFETCH(bool, inOlder);
        auto older = openWindow();
        auto newer = openWindow();
        if (hidden == QLatin1String("newer"))
            QTest::mouseClick(child<QToolButton>(newer.get(), "B_Sair"), Qt::LeftButton);
        if (hidden == QLatin1String("older"))
            QTest::mouseClick(child<QToolButton>(older.get(), "B_Sair"), Qt::LeftButton);
        TF_REstoqueGeral *target = inOlder ? older.get() : newer.get();
        TF_REstoqueGeral *other = inOlder ? newer.get() : older.get();
        QVERIFY(target->isVisible());
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
        auto *field = child<QLineEdit>(target, "edt_empresa");
        QTest::mouseClick(field, Qt::LeftButton);
        {
            LookupActor actor("TF_PesquisaGlobal5", "DBGrid1", {"2"});
            QTest::keyClick(field, Qt::Key_F3);
            QVERIFY(actor.acted);
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QCOMPARE(field->text(), QStringLiteral("2"));
        QCOMPARE(textOf(target, "Label4"), QStringLiteral("NUVRA FILIAL SUL"));
        QCOMPARE(textOf(other, "edt_empresa"), QStringLiteral("0"));
        QCOMPARE(textOf(other, "Label4"), QStringLiteral("<Todas>"));
    }

    // Escape does nothing to the filter form, also when a second Escape
    // meant for the preview arrives after it closed; "Sair" closes the form.
    void escapeLeavesTheFormAlone()
    {
        form = openWindow();
        journey::typeAndLeave(form.get(), "edLinha", "12");
        auto *camara = child<QLineEdit>(form.get(), "edCamara");
        QVERIFY(camara->hasFocus());
        QTest::keyClick(camara, Qt::Key_Escape);
        QVERIFY(form->isVisible());

        const QStringList texts = visualiza(form.get());   // the preview closes on Escape
        QVERIFY(!texts.isEmpty());
        QVERIFY(!form->findChild<TF_Preview *>());
        backTo(form.get());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && focused->window() == form.get());
        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QCOMPARE(textOf(form.get(), "edLinha"), QStringLiteral("12"));
        QCOMPARE(textOf(form.get(), "lblLinha"), QStringLiteral("BOVINOS"));

        QTest::mouseClick(child<QToolButton>(form.get(), "B_Sair"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    }

    // The slaughter-lot lookup lists its dates as dates, and a search on its
    // default column (the date) finds them by their text.
    void lookupShowsAndSearchesDates()
    {
        form = openWindow();
        QStringList shown;
        int found = -1;
        LookupActor actor("TF_PesquisaMultiplaSelecao5", "DBGrid1", {"2401", "2402"}, [&](QDialog *d) {
            auto *grid = d->findChild<QTableView *>("DBGrid1");
            QAbstractItemModel *m = grid->model();
            for (int r = 0; r < m->rowCount(); ++r)
                shown << m->index(r, 1).data().toString();
            auto *word = d->findChild<QLineEdit *>("Word_Search");
            QTest::keyClicks(word, "/06/20");
            QTest::mouseClick(d->findChild<QToolButton *>("B_Localiza"), Qt::LeftButton);
            found = m->rowCount();
        });
        QTest::mouseClick(child<QToolButton>(form.get(), "btnLoteAbate"), Qt::LeftButton);
        QVERIFY(actor.acted);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        // 45469 and 45452 are 26/06/2024 and 09/06/2024; newest first.
        QCOMPARE(shown, (QStringList{"26/06/2024", "09/06/2024"}));
        QCOMPARE(found, 2);
        QCOMPARE(child<QPlainTextEdit>(form.get(), "memoLoteAbate")->toPlainText(), QStringLiteral("2401\n2402"));
    }

    // Lots typed or picked in "Lote Abate" restrict the report to their labels,
    // and its header names them. In warehouse 10 (company 1's default) lot
    // 2401 holds box 6 (COSTELA) and the piece 10 (MEIA CARCACA), lot 2402 the
    // boxes 1 (PICANHA) and 15 (COSTELA); no other label comes from a lot.
    void lotsRestrictTheReport_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("2402 typed") << false << "2402" << QStringList{"PICANHA", "COSTELA"}
                                    << QStringList{"MEIA CARCACA", "FIGADO", "SEBO"};
        QTest::newRow("2401 picked with the lookup button") << true << "2401" << QStringList{"COSTELA", "MEIA CARCACA"}
                                                            << QStringList{"PICANHA", "FIGADO", "SEBO"};
    }
    void lotsRestrictTheReport()
    {
        QFETCH(bool, picked);
        QFETCH(QString, lot);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, left);
        form = openWindow();
        auto *lote = child<QPlainTextEdit>(form.get(), "memoLoteAbate");
        QVERIFY(lote->isVisible());   // company 1 prints the slaughter lot on its labels
        if (picked) {
            LookupActor actor("TF_PesquisaMultiplaSelecao5", "DBGrid1", {lot});
            QTest::mouseClick(child<QToolButton>(form.get(), "btnLoteAbate"), Qt::LeftButton);
            QVERIFY(actor.acted);
            backTo(form.get());
        } else {
            QTest::mouseClick(lote->viewport(), Qt::LeftButton);
            QVERIFY(lote->hasFocus());
            QTest::keyClicks(lote, lot);
            QTest::keyClick(lote, Qt::Key_Enter);
        }
        QCOMPARE(lote->toPlainText(), lot);

        const QStringList texts = visualiza(form.get());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("; ")));
        QVERIFY2(texts.contains(QStringLiteral("Lote Abate:")), qPrintable(texts.join(" | ")));
        QVERIFY(texts.contains(lot));
        for (const QString &p : listed)
            QVERIFY2(texts.contains(p), qPrintable(p));
        for (const QString &p : left)
            QVERIFY2(!texts.contains(p), qPrintable(p));
    }

    // Numbers and dates of the preview follow the regional settings, and a
    // machine without any (C, POSIX) gets Brazilian Portuguese. Each case
    // runs in a process of its own: the system locale is read at start-up.
    void previewNumbersFollowTheRegionalSettings_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("weight");
        QTest::newRow("C.UTF-8 (no regional settings)") << "C.UTF-8" << "2.157,720";
        QTest::newRow("POSIX") << "POSIX" << "2.157,720";
        QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << "2,157.720";
        QTest::newRow("pt_BR.UTF-8") << "pt_BR.UTF-8" << "2.157,720";
    }
    void previewNumbersFollowTheRegionalSettings()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, weight);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), lcAll);
        env.insert(QStringLiteral("EST03_PREVIEW_CHILD"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QStringList texts = out.split(QLatin1Char('\n'));
        // The FIGADO line of warehouse 12 weighs 2157.72 kg.
        QVERIFY2(texts.contains(weight), qPrintable(out));
        QVERIFY2(texts.contains(QStringLiteral("12 - EXPEDICAO NORTE")), qPrintable(out));
    }
};

// The preview of one run, printed line by line on standard output: the
// window as the plug-in opens it, with the formats of its start-up.
static int previewChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    RegionalSettings::apply();
    StatementFixture fx;
    addJourneyData(fx);
    setSessionCompany(fx.database(), 1);
    TF_REstoqueGeral form(fx.database());
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        return 2;
    auto *almoxarifado = child<QLineEdit>(&form, "Edt_Almoxarifado");
    QTest::mouseClick(almoxarifado, Qt::LeftButton);
    almoxarifado->selectAll();
    QTest::keyClicks(almoxarifado, "12");
    QTest::keyClick(almoxarifado, Qt::Key_Tab);
    PreviewReader reader;
    QTest::mouseClick(child<QToolButton>(&form, "B_Visualiza"), Qt::LeftButton);
    if (!reader.seen)
        return 3;
    QTextStream(stdout) << reader.texts.join(QLatin1Char('\n')) << '\n';
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("EST03_PREVIEW_CHILD"))
        return previewChild(argc, argv);
    QApplication app(argc, argv);
    TstJourneys t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_journeys.moc"
