// The print dialog of the preview as a user meets it, the library loaded by
// a host that hands it its language: "Visualiza", then "Imprime" in the
// preview. Qt's dialog speaks the window's language, offers "Report.pdf" in
// the user's Documents folder (the home folder where there is none) on a
// machine without printers, and takes that file without refusing it: the
// report is written there.

#include "HostSession.h"
#include "support/Est03Library.h"
#include "support/ToolRun.h"
#include "support/Widgets.h"

#include "host/DemoData.h"
#include "host/HostConnection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

namespace
{
// A click that runs from the event loop, so that the dialog it opens does
// not hold up the one who asked for it.
void clickLater(QAbstractButton *b)
{
    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
}
}

class TstPrintDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    Est03Library m_lib;

    // What the user met, step by step.
    struct Journey
    {
        int step = 0;
        QStringList texts;      // the print dialog's buttons and choices
        QString file;           // its output file
        QStringList refusals;   // message boxes
    } m_seen;
    QTimer m_watch;

    void watch()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_seen.refusals << box->text();
            clickLater(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().first());
            return;
        }
        if (auto *dlg = qobject_cast<QPrintDialog *>(visibleWindow("QPrintDialog"))) {
            if (m_seen.step == 1) {
                for (QAbstractButton *b : dlg->findChildren<QAbstractButton *>())
                    if (b->isVisible())
                        m_seen.texts << b->text();
                for (QComboBox *c : dlg->findChildren<QComboBox *>())
                    for (int i = 0; i < c->count(); ++i)
                        m_seen.texts << c->itemText(i);
                if (auto *f = dlg->findChild<QLineEdit *>(QStringLiteral("filename")))
                    m_seen.file = f->text();
                m_seen.step = 2;
                // Accepts the dialog as it offers itself.
                if (auto *box = dlg->findChild<QDialogButtonBox *>())
                    for (QAbstractButton *b : box->buttons())
                        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                            clickLater(b);
            } else if (m_seen.step == 2) {
                // Refused: the dialog stays; give up on it.
                m_seen.step = 3;
                QMetaObject::invokeMethod(dlg, &QDialog::reject, Qt::QueuedConnection);
            }
            return;
        }
        if (QWidget *preview = visibleWindow("TF_Preview")) {
            auto *b = preview->findChild<QToolButton *>(QLatin1String(m_seen.step == 0 ? "B_Imprime" : "B_Sair"));
            if (b && m_seen.step != 4) {
                m_seen.step = m_seen.step == 0 ? 1 : 4;
                clickLater(b);
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QPrinterInfo::availablePrinterNames().isEmpty(), "this test wants a machine without printers");
        HostSession::serveEveryConnection();
        m_db = m_dir.filePath(QStringLiteral("demo.db"));
        DemoData::Options o;
        o.labels = 60;
        o.today = QDate(2026, 3, 10);
        DemoData::generateFile(m_db, o);

        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        QVERIFY(m_lib.resolved());
        m_watch.setInterval(20);
        connect(&m_watch, &QTimer::timeout, this, &TstPrintDialog::watch);
    }

    void cleanupTestCase() { m_lib.LibExit(); }

    void printFromThePreview_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("documents");   // the user has a Documents folder
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Portuguese, no Documents folder")
            << 1 << false << QStringList{"Imprimir para arquivo (PDF)", "&Opções >>", "&Imprimir", "Cancelar"};
        QTest::newRow("Portuguese, Documents folder")
            << 1 << true << QStringList{"Imprimir para arquivo (PDF)", "&Opções >>", "&Imprimir", "Cancelar"};
        QTest::newRow("Spanish") << 2 << false << QStringList{"Imprimir a archivo (PDF)", "&Opciones >>", "Im&primir", "Cancelar"};
        QTest::newRow("English") << 3 << true << QStringList{"Print to File (PDF)", "&Options >>", "&Print", "Cancel"};
        QTest::newRow("English, no Documents folder")
            << 3 << false << QStringList{"Print to File (PDF)", "&Options >>", "&Print", "Cancel"};
    }
    void printFromThePreview()
    {
        QFETCH(int, language);
        QFETCH(bool, documents);
        QFETCH(QStringList, texts);

        // A user of its own, with or without a Documents folder.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        if (documents)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QString expected = QDir(home.path()).filePath(documents ? QStringLiteral("Documents/Report.pdf")
                                                                      : QStringLiteral("Report.pdf"));

        sqlite3 *db = HostConnection::openFile(m_db, {.user = QStringLiteral("NUVRA")});
        HostSession::Parameters p;
        p.serverName = m_db;
        p.userName = QStringLiteral("NUVRA");
        p.language = language;
        HostSession::writeSessionRows(db, p);
        QCOMPARE(m_lib.DBSync(0, db, 0), 0);
        QCOMPARE(m_lib.Ex_F_REstoqueGeral(0, 0), 0);
        QWidget *form = visibleWindow("TF_REstoqueGeral");
        QVERIFY2(form, m_lib.LastError());
        auto *visualiza = form->findChild<QToolButton *>(QStringLiteral("B_Visualiza"));
        QVERIFY(visualiza);

        m_seen = Journey();
        m_watch.start();
        QTest::mouseClick(visualiza, Qt::LeftButton);
        QTRY_VERIFY(!visibleWindow("TF_Preview"));
        m_watch.stop();
        form->close();
        sqlite3_close_v2(db);

        QVERIFY2(m_seen.step == 4, qPrintable(QStringLiteral("stopped at step %1").arg(m_seen.step)));
        for (const QString &t : std::as_const(texts))
            QVERIFY2(m_seen.texts.contains(t), qPrintable(t + QStringLiteral(" not in: ") + m_seen.texts.join(u'|')));
        QCOMPARE(m_seen.file, expected);
        QCOMPARE(m_seen.refusals, QStringList());

        const tool_run::Result text = tool_run::pdfToText(expected);
        QVERIFY2(text.status != -1, "pdftotext did not run");
        QCOMPARE(text.status, 0);
        QVERIFY(text.out.contains(QStringLiteral("Estoque")));
    }
};

QTEST_MAIN(TstPrintDialog)
#include "tst_print_dialog.moc"
