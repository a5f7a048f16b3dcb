// The EST03 window's flat lookup buttons as a person uses them with the
// mouse: point at one (it rises), click it, pick a row of its dialog with a
// double-click somewhere else on the screen; once the dialog has closed the
// button lies flat again, drawn exactly as before it was pointed at.

#include "FormFixture.h"

#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "platform/ui/Messages.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QCursor>
#include <QtTest>

class TstLookupButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormFixture> fx;

private slots:
    // The library's shared dialogs, as its start-up creates them: they
    // outlive each lookup.
    void initTestCase()
    {
        fx = std::make_unique<FormFixture>();
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(nullptr, &fx->db);
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(nullptr, &fx->db);
    }
    void cleanupTestCase()
    {
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        delete F_PesquisaGlobal5Report;
        F_PesquisaGlobal5Report = nullptr;
        fx.reset();
    }

    void flatAgainAfterTheDialogCloses_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("escolha");   // the text of the row double-clicked
        QTest::addColumn<QString>("campo");     // where its code goes
        QTest::addColumn<QString>("codigo");
        QTest::newRow("single choice: Linha") << "b_Linha" << "TF_PesquisaGlobal5" << "DBGrid1" << "MIUDOS BOVINOS"
                                              << "edLinha" << "20";
        QTest::newRow("list: Almoxarifado") << "b_almoxarifado" << "TF_PesquisaGlobal5Report" << "cxGrid1"
                                            << "CAMARAS DE ESTOCAGEM" << "Edt_Almoxarifado" << "15";
        QTest::newRow("multiple selection: Espécie") << "btnEspecieMovimento" << "TF_PesquisaMultiplaSelecao5"
                                                     << "DBGrid1" << "TRANSFERENCIA" << "edtEspecieMovimento" << "TR";
    }
    void flatAgainAfterTheDialogCloses()
    {
        QFETCH(QString, botao);
        QFETCH(QString, dialogo);
        QFETCH(QString, grade);
        QFETCH(QString, escolha);
        QFETCH(QString, campo);
        QFETCH(QString, codigo);
        MessageRecorder mensagens;
        TF_REstoqueGeral form(fx->db);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *b = form.findChild<QToolButton *>(botao);
        QVERIFY(b);
        QVERIFY(b->autoRaise());
        const QImage plano = b->grab().toImage();

        // Through the window, as the window system hands the mouse to Qt.
        QWindow *janela = form.windowHandle();
        const QPoint centro = b->mapTo(&form, b->rect().center());
        QCursor::setPos(janela->mapToGlobal(centro));
        QTRY_VERIFY(b->underMouse());
        QVERIFY2(b->grab().toImage() != plano, "a pointed-at button rises");

        bool escolhido = false;
        const auto escolhe = [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(QString::fromLatin1(d->metaObject()->className()), dialogo);
            auto *g = d->findChild<QTableView *>(grade);
            QVERIFY(g);
            // Settled: its show has been handled (the list dialog searches then).
            QTRY_COMPARE(d->focusWidget(), d->findChild<QWidget *>(QStringLiteral("Word_Search")));
            QModelIndex linha;
            QTRY_VERIFY([&] {
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    for (int c = 0; c < g->model()->columnCount(); ++c)
                        if (!g->isColumnHidden(c) && g->model()->index(r, c).data().toString() == escolha)
                            linha = g->model()->index(r, c);
                return linha.isValid();
            }());
            const QPoint p = g->visualRect(linha).center();
            const QPoint onde = g->viewport()->mapToGlobal(p);
            QVERIFY2(!b->rect().contains(b->mapFromGlobal(onde)), "the row lies over the button");
            QCursor::setPos(onde);
            // A double click as the window system delivers it: press, release,
            // press, and the last release from its queue, after the second
            // press has been handled.
            QWindow *dj = d->windowHandle();
            const QPoint ali = g->viewport()->mapTo(d, p);
            QTest::mousePress(dj, Qt::LeftButton, {}, ali);
            QTest::mouseRelease(dj, Qt::LeftButton, {}, ali);
            QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;   // the press that makes it double
            QTest::mousePress(dj, Qt::LeftButton, {}, ali);
            QTimer::singleShot(0, dj, [dj, ali] {
                QTest::mouseRelease(dj, Qt::LeftButton, {}, ali);
                if (QWidget *aberto = QApplication::activeModalWidget())
                    aberto->close();
            });
            escolhido = true;
        };
        // Acts once the dialog's modal loop runs; a failed check closes it.
        QTimer::singleShot(0, this, [&] {
            escolhe();
            if (!escolhido)
                if (QWidget *aberto = QApplication::activeModalWidget())
                    aberto->close();
        });
        QTest::mouseClick(janela, Qt::LeftButton, {}, centro);
        QVERIFY(escolhido);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(mensagens.records().size(), 0);
        auto *e = form.findChild<QWidget *>(campo);
        QVERIFY(e);
        const QString mostrado = qobject_cast<QLineEdit *>(e) ? static_cast<QLineEdit *>(e)->text()
                                                              : qobject_cast<QPlainTextEdit *>(e)->toPlainText();
        QCOMPARE(mostrado.trimmed(), codigo);

        // Once what was still queued has been handled.
        QTest::qWait(0);
        QVERIFY2(!b->underMouse(), "the button still takes itself for being under the mouse");
        QVERIFY2(b->grab().toImage() == plano, "the button is drawn raised");
    }
};

QTEST_MAIN(TstLookupButtons)
#include "tst_lookup_buttons.moc"
