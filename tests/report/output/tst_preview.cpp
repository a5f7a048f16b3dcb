#include "LockedFolder.h"

#include "dialogs/TNumEdit.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/TemplateLoader.h"
#include "platform/ui/ErrorGuard.h"
#include "report/output/TF_Preview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace report;

namespace
{
// Five pages: 26 rows of 10 mm a page.
const char *kTemplate = R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  detail ppDetailBand1 height=10
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)";

struct Fixture
{
    std::unique_ptr<Report> report = TemplateLoader::parse(QString::fromUtf8(kTemplate), QStringLiteral("inline.rpt"));
    MemoryPipeline rows{{QStringLiteral("CODIGO")}};
    int headerPrints = 0;
    TF_Preview preview;

    Fixture()
    {
        for (int i = 1; i <= 5 * 27 - 5; ++i)
            rows.append({i});
        report->setPipeline(QStringLiteral("main"), &rows);
        report->pageHeader->beforePrint = [this](PrintContext &) { ++headerPrints; };
        preview.attach(report.get());
        preview.resize(800, 600);
        preview.show();
        QApplication::setActiveWindow(&preview);
    }
    ReportViewer *viewer() { return preview.findChild<ReportViewer *>(QStringLiteral("ppViewer1")); }
    TNumEdit *edit() { return preview.findChild<TNumEdit *>(QStringLiteral("NumEdit1")); }
    bool ready() { return viewer() && viewer()->pageCount() == 5 && edit()->hasFocus(); }
};
}

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void generatesOnceOnFirstFocus();
    void typedPageAndButtons();
    void pageDownAndUpCrossPages();
    void homeEndAndCtrlKeys();
    void zoomChoices();
    void escapeClosesAndCtrlPOpensPrintDialog();
    void printFailureIsReported_data();
    void printFailureIsReported();
    void searchAndOutlineGoToPages();
};

void TestPreview::searchAndOutlineGoToPages()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    ReportViewer *v = f.viewer();
    // Row 60 is on page 3 (26 rows a page); the box follows the viewer.
    QCOMPARE(v->find(QStringLiteral("60")), 1);
    QCOMPARE(v->absolutePageNo(), 3);
    QCOMPARE(f.edit()->value(), 3.0);
    QCOMPARE(v->find(QStringLiteral("nada disso")), 0);
    QCOMPARE(v->absolutePageNo(), 3);
    // Without groups the outline lists the pages.
    QTreeWidget *outline = v->outlineView();
    QCOMPARE(outline->topLevelItemCount(), 5);
    QTreeWidgetItem *last = outline->topLevelItem(4);
    QCOMPARE(last->text(0), QStringLiteral("Página 5"));
    emit outline->itemClicked(last, 0);
    QCOMPARE(v->absolutePageNo(), 5);
    QCOMPARE(v->thumbnailView()->count(), 5);
}

void TestPreview::generatesOnceOnFirstFocus()
{
    Fixture f;
    QVERIFY(f.viewer());
    QVERIFY(f.edit());
    QTRY_VERIFY(f.ready());
    QVERIFY(f.preview.executed());
    QCOMPARE(f.headerPrints, 5);
    QCOMPARE(f.edit()->value(), 1.0);
    // Leaving the box and coming back does not generate again.
    auto *zoom = f.preview.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
    QVERIFY(zoom);
    zoom->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(zoom->hasFocus());
    f.edit()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.edit()->hasFocus());
    QCOMPARE(f.headerPrints, 5);
    QCOMPARE(f.viewer()->findEdit()->placeholderText(), QStringLiteral("<FindText>"));
    QVERIFY(f.viewer()->outlineView()->topLevelItemCount() > 0);
}

void TestPreview::typedPageAndButtons()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    QTest::keyClicks(f.edit(), QStringLiteral("3"));
    QTest::keyClick(f.edit(), Qt::Key_Return);
    QCOMPARE(f.viewer()->absolutePageNo(), 3);
    // Buttons move the viewer and the box follows.
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"))->click();
    QCOMPARE(f.viewer()->absolutePageNo(), 4);
    QCOMPARE(f.edit()->value(), 4.0);
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"))->click();
    QCOMPARE(f.edit()->value(), 1.0);
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton6"))->click();
    QCOMPARE(f.edit()->value(), 5.0);
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton4"))->click();
    QCOMPARE(f.edit()->value(), 4.0);
    // A page beyond the report shows the last one and says so.
    f.edit()->selectAll();
    QTest::keyClicks(f.edit(), QStringLiteral("99"));
    QTest::keyClick(f.edit(), Qt::Key_Return);
    QCOMPARE(f.viewer()->absolutePageNo(), 5);
    QCOMPARE(f.edit()->value(), 5.0);
}

void TestPreview::pageDownAndUpCrossPages()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    QScrollBar *bar = f.viewer()->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the page must be taller than the view");
    QTest::keyClick(f.edit(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), std::min(bar->maximum(), 10 * bar->singleStep()));
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
    bar->setValue(bar->maximum());
    QTest::keyClick(f.edit(), Qt::Key_PageDown);   // at the bottom: next page, from its top
    QCOMPARE(f.viewer()->absolutePageNo(), 2);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(f.edit(), Qt::Key_PageUp);     // at the top: previous page, at its bottom
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(f.edit(), Qt::Key_PageUp);     // not at the top: scrolls
    QCOMPARE(bar->value(), std::max(0, bar->maximum() - 10 * bar->singleStep()));
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
}

void TestPreview::homeEndAndCtrlKeys()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    QScrollBar *bar = f.viewer()->verticalScrollBar();
    QTest::keyClick(f.edit(), Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
    QTest::keyClick(f.edit(), Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(f.edit(), Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QTest::keyClick(f.edit(), Qt::Key_Up);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(f.edit(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.viewer()->absolutePageNo(), 5);
    QCOMPARE(f.edit()->value(), 5.0);
    QTest::keyClick(f.edit(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
    // Ctrl with Shift is not Ctrl alone: End scrolls, the page stays.
    QTest::keyClick(f.edit(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.viewer()->absolutePageNo(), 1);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestPreview::zoomChoices()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    auto *zoom = f.preview.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
    QCOMPARE(zoom->count(), 9);
    QCOMPARE(zoom->currentText(), QStringLiteral("Largura da Página"));
    const auto choose = [&](const QString &text) {
        zoom->setFocus();
        const int i = zoom->findText(text);
        QVERIFY(i >= 0);
        zoom->setCurrentIndex(i);
        emit zoom->activated(i);
    };
    choose(QStringLiteral("Tamanho Normal"));
    const double normal = f.viewer()->zoomPercent();
    QTRY_VERIFY(f.edit()->hasFocus());   // the focus goes back to the page box
    choose(QStringLiteral("100%"));
    QCOMPARE(f.viewer()->zoomPercent(), normal);
    QCOMPARE(qRound(normal), 100);
    choose(QStringLiteral("50%"));
    QCOMPARE(qRound(f.viewer()->zoomPercent()), 50);
    choose(QStringLiteral("Página Inteira"));
    QVERIFY(f.viewer()->verticalScrollBar()->maximum() == 0);
}

void TestPreview::escapeClosesAndCtrlPOpensPrintDialog()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *dlg = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        sawDialog = dlg != nullptr;
        QApplication::activeModalWidget()->close();
    });
    QTest::keyClick(f.edit(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(sawDialog);
    QVERIFY(f.preview.isVisible());
    QTest::keyClick(f.edit(), Qt::Key_Escape);
    QTRY_VERIFY(!f.preview.isVisible());
}

void TestPreview::printFailureIsReported_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("printer that cannot be opened") << false;
    QTest::newRow("file in a folder that cannot be written") << true;
}

// "Imprime", the print dialog accepted, and then the printer cannot be
// opened or the chosen file's folder refuses it: the error reaches the
// application's error handler (the error dialog in the product).
void TestPreview::printFailureIsReported()
{
    QFETCH(bool, toFile);
    Fixture f;
    QTRY_VERIFY(f.ready());
    QStringList errors;
    ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    const auto restore = qScopeGuard([] { ErrorGuard::setHandler(nullptr); });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    std::unique_ptr<LockedFolder> lock;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
        auto *dlg = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        // Without a printer the dialog offers a file; never the user's own folder here.
        if (auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("filename")); name && name->isEnabled())
            name->setText(file);
        // What happens between the choice and the printing.
        QObject::connect(dlg, qOverload<QPrinter *>(&QPrintDialog::accepted), [&](QPrinter *printer) {
            accepted = true;
            if (toFile) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(file);
                lock = std::make_unique<LockedFolder>(dir.path());
            } else {
                printer->setOutputFileName(QString());
                printer->setPrinterName(QStringLiteral("est03-no-such-printer"));
            }
        });
        auto *buttons = dlg->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(f.preview.findChild<QAbstractButton *>(QStringLiteral("B_Imprime")), Qt::LeftButton);
    QVERIFY(accepted);
    QVERIFY(!toFile || (lock && lock->locked()));
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(toFile ? file : QStringLiteral("Não foi possível abrir a impressora")), qPrintable(errors.first()));
    QVERIFY(f.preview.isVisible());
    lock.reset();
    QVERIFY(!QFileInfo::exists(file));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
