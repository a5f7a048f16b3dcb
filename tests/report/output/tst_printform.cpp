/*
 * Drives a print form window with clicks and key presses and checks its tool bar, run guard, Enter
 * handling and translated captions. SampleReport overrides the two click handlers: each logs the
 * sender's name and then calls an optional function, so a test can act from inside a run. Every
 * test builds its own windows, so the state that could pass between tests is the static ErrorGuard
 * handler and main LanguageDispatcher, which the tests that set them put back to null at their
 * end.
 */
#include "report/output/TF_Print_Form5.h"

#include "i18n/LanguageDispatcher.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FocusExit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

namespace
{
// A report window as a descendant builds one: controls below the tool bar
// and its own run attached to both buttons.
class SampleReport : public TF_Print_Form5
{
public:
    SampleReport()
    {
        // Qt chains keyboard focus in order of creation, so creating next straight after code
        // makes it the field that enterRule expects Enter to reach.
        auto *l = new QVBoxLayout(clientArea());
        code = new QLineEdit(clientArea());
        code->setObjectName("EdtProduto");
        next = new QLineEdit(clientArea());
        memo = new QPlainTextEdit(clientArea());
        grid = new QTableView(clientArea());
        // Three columns and two rows make column 2 the last one, which the wrap in enterRule
        // depends on.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        for (QWidget *w : {static_cast<QWidget *>(code), static_cast<QWidget *>(next), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(grid)})
            l->addWidget(w);
        resize(400, 400);
    }
    std::function<void(QObject *)> run;
    QStringList calls;
    QLineEdit *code;
    QLineEdit *next;
    QPlainTextEdit *memo;
    QTableView *grid;
    // Destroyed before the base class deletes the child grid; a Qt item view copes with its model
    // going first.
    QStandardItemModel model;

protected:
    void B_VisualizaClick(QObject *sender) override
    {
        // Logged before run is called, so a run that throws still counts as a call.
        calls << "visualiza:" + sender->objectName();
        if (run)
            run(sender);
    }
    void B_ImprimeClick(QObject *sender) override
    {
        calls << "imprime:" + sender->objectName();
        if (run)
            run(sender);
    }
};

// Searches the whole widget tree and gives null when no tool button has that name, so a misspelt
// name crashes callers that use the result directly.
QToolButton *button(QWidget *form, const char *name)
{
    return form->findChild<QToolButton *>(name);
}
}

class TstPrintForm : public QObject
{
    Q_OBJECT

private slots:
    void toolBarAsDesigned()
    {
        SampleReport f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Relatorio"));
        for (const char *name : {"B_Visualiza", "B_Imprime", "B_Sair"}) {
            // Checked first, so a missing button is reported by name and not dereferenced below.
            QVERIFY2(button(&f, name), name);
            QVERIFY(button(&f, name)->isVisible());
            QCOMPARE(button(&f, name)->size(), QSize(65, 26));
            // Without focus of their own, these buttons do not take it from the edited field on a
            // click; editedFieldIsLeftBeforeTheRun covers what the form must do instead.
            QCOMPARE(button(&f, name)->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(button(&f, "B_Visualiza")->text(), QStringLiteral("&Visualiza"));
        QCOMPARE(button(&f, "B_Visualiza")->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
        QCOMPARE(button(&f, "B_Sair")->toolTip(), QStringLiteral("Fechar a janela"));
        // "Exportar" and "Envia" exist but are never shown.
        QVERIFY(button(&f, "B_Exportar") && !button(&f, "B_Exportar")->isVisible());
        QVERIFY(button(&f, "B_Envia") && !button(&f, "B_Envia")->isVisible());
        QCOMPARE(f.findChild<QWidget *>("Panel_ToolBar")->height(), 37);
        // Left to right in tool-bar order.
        QVERIFY(button(&f, "B_Visualiza")->x() < button(&f, "B_Imprime")->x());
        QVERIFY(button(&f, "B_Imprime")->x() < button(&f, "B_Sair")->x());
    }

    void buttonsRunTheKeptHandlerWithTheClickedButton()
    {
        SampleReport f;
        f.show();
        // click() delivers its signal before it returns, so the log can be compared without
        // waiting.
        button(&f, "B_Visualiza")->click();
        button(&f, "B_Imprime")->click();
        QCOMPARE(f.calls, (QStringList{"visualiza:B_Visualiza", "imprime:B_Imprime"}));
        QVERIFY(!f.runInProgress());
    }

    void secondClickDuringARunIsIgnored()
    {
        SampleReport f;
        f.show();
        int nested = 0;
        f.run = [&](QObject *) {
            QVERIFY(f.runInProgress());
            // Only the outermost run clicks again. If the guard let those clicks through, they
            // would add two log entries and stop, not recurse without end.
            if (nested++ == 0) {
                // Clicks processed while the run still pumps messages.
                button(&f, "B_Imprime")->click();
                button(&f, "B_Visualiza")->click();
            }
        };
        button(&f, "B_Imprime")->click();
        // One entry proves that both nested clicks were dropped, not queued for later.
        QCOMPARE(f.calls, QStringList{"imprime:B_Imprime"});
        QVERIFY(!f.runInProgress());
        button(&f, "B_Visualiza")->click();   // the next run goes through
        QCOMPARE(f.calls.size(), 2);
    }

    void failingRunResetsTheGuardThenReportsTheError()
    {
        SampleReport f;
        f.show();
        bool guardWasReset = false;
        QString seen;
        // The handler captures locals by reference, so it has to be removed before this function
        // returns.
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) {
            // Read inside the handler, because checking after the click could not tell whether the
            // reset came before or after the report.
            guardWasReset = !f.runInProgress();
            seen = ErrorGuard::messageOf(e);
        });
        f.run = [](QObject *) { throw std::runtime_error("ORA-00942: table or view does not exist"); };
        button(&f, "B_Visualiza")->click();
        ErrorGuard::setHandler(nullptr);
        QCOMPARE(seen, QStringLiteral("ORA-00942: table or view does not exist"));
        QVERIFY(guardWasReset);
        f.run = nullptr;
        button(&f, "B_Visualiza")->click();
        // Two calls: the one that threw, logged before the throw, and the one after it, which
        // shows the form is usable again.
        QCOMPARE(f.calls.size(), 2);
    }

    void editedFieldIsLeftBeforeTheRun()
    {
        SampleReport f;
        f.show();
        // Qt gives a widget keyboard focus only in the active window, so the focus checks below
        // need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QStringList order;
        FocusExit::onExit(f.code, [&] { order << "EdtProdutoExit"; });
        f.run = [&](QObject *) { order << "run"; };
        f.code->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(f.code, "123");
        button(&f, "B_Imprime")->click();
        // The exit action must come first, so that a run sees what leaving the field has done to
        // the input.
        QCOMPARE(order, (QStringList{"EdtProdutoExit", "run"}));
        QVERIFY(!f.code->hasFocus());
    }

    void enterRule()
    {
        SampleReport f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // A code field: Enter moves on and is swallowed.
        f.code->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.next->hasFocus());
        // A memo: Enter is a new line.
        f.memo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f.memo, "12");
        QTest::keyClick(f.memo, Qt::Key_Return);
        QTest::keyClicks(f.memo, "34");
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("12\n34"));
        QVERIFY(f.memo->hasFocus());
        // A grid: the column moves right, from the last back to the first.
        f.grid->setFocus(Qt::OtherFocusReason);
        // Starts in the middle column of the last row: Enter goes from (1,1) to (1,2), then wraps
        // to (1,0), staying in row 1.
        f.grid->setCurrentIndex(f.model.index(1, 1));
        // Key_Enter is the keypad key and Key_Return the main one pressed in the fields above, so
        // the test exercises both codes.
        QTest::keyClick(f.grid, Qt::Key_Enter);
        QCOMPARE(f.grid->currentIndex(), f.model.index(1, 2));
        QTest::keyClick(f.grid, Qt::Key_Enter);
        QCOMPARE(f.grid->currentIndex(), f.model.index(1, 0));
        QVERIFY(f.grid->hasFocus());
        // Other keys pass unchanged; with key preview off the window leaves Enter alone.
        f.setKeyPreview(false);
        // The same key press as in the first step, but now the line edit handles it alone and
        // keeps the focus.
        f.code->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.code->hasFocus());
        QVERIFY(f.isVisible());   // Enter pressed no default button
    }

    void sairClosesTheWindow()
    {
        SampleReport f;
        f.show();
        // The form lives on the stack, so closing may hide it but must not delete it.
        button(&f, "B_Sair")->click();
        QVERIFY(!f.isVisible());
    }

    void toolBarFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("visualiza");
        QTest::addColumn<QString>("visualizaHint");
        QTest::addColumn<QString>("imprime");
        QTest::addColumn<QString>("sair");
        QTest::addColumn<QString>("caption");
        // The first column is the number given to setActiveLanguage; an ampersand marks the
        // mnemonic letter and is part of the compared text.
        QTest::newRow("Portuguese") << 1 << "&Visualiza" << "Exibir o relatório em vídeo" << "&Imprime" << "&Sair" << "Relatorio";
        QTest::newRow("Spanish") << 2 << "&Ver" << "Vea el informe en video" << "&Imprime" << "&Salir" << "Reporte";
        QTest::newRow("English") << 3 << "&View" << "View the report on video" << "&Print" << "E&xit" << "Report";
    }
    void toolBarFollowsTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, visualiza);
        QFETCH(QString, visualizaHint);
        QFETCH(QString, imprime);
        QFETCH(QString, sair);
        QFETCH(QString, caption);
        // Declared ahead of the windows, so it is destroyed after both of them.
        LanguageDispatcher dispatcher;
        LanguageDispatcher::setMain(&dispatcher);
        // A window made before the switch follows it; one made after starts in it.
        TF_Print_Form5 before;
        dispatcher.setActiveLanguage(language);
        TF_Print_Form5 after;
        for (TF_Print_Form5 *f : {&before, &after}) {
            QCOMPARE(button(f, "B_Visualiza")->text(), visualiza);
            QCOMPARE(button(f, "B_Visualiza")->toolTip(), visualizaHint);
            QCOMPARE(button(f, "B_Imprime")->text(), imprime);
            QCOMPARE(button(f, "B_Sair")->text(), sair);
            QCOMPARE(f->windowTitle(), caption);
        }
        // Returning to language 1 shows that a window already translated can change back; in the
        // Portuguese row this repeats the active language.
        dispatcher.setActiveLanguage(1);
        QCOMPARE(button(&before, "B_Sair")->text(), QStringLiteral("&Sair"));
        QCOMPARE(button(&before, "B_Sair")->toolTip(), QStringLiteral("Fechar a janela"));
        // Cleared while the dispatcher still exists, so later tests are not left with a pointer to
        // a dead local.
        LanguageDispatcher::setMain(nullptr);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TstPrintForm)
#include "tst_printform.moc"
