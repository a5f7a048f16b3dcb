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
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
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

// Rows made as they are read, as many as asked: a report far longer than
// anyone waits for.
class ManyRows : public DataPipeline
{
public:
    explicit ManyRows(int count) : m_count(count) {}
    QStringList fieldNames() const override { return {QStringLiteral("CODIGO")}; }
    void rewind() override { read = 0; }
    bool next(QVariantList &row) override
    {
        if (read >= m_count)
            return false;
        row = {++read};
        return true;
    }
    int read = 0;

private:
    int m_count;
};

// A long report in the preview: 26 rows a page, 10,000 pages.
struct LongReport
{
    std::unique_ptr<Report> report = TemplateLoader::parse(QString::fromUtf8(kTemplate), QStringLiteral("inline.rpt"));
    ManyRows rows{26 * 10000};
    std::function<void(int)> onRow;
    TF_Preview preview;

    LongReport()
    {
        report->setPipeline(QStringLiteral("main"), &rows);
        report->detail->beforePrint = [this](PrintContext &) {
            if (onRow)
                onRow(rows.read);
        };
        preview.attach(report.get());
        preview.resize(800, 600);
    }
    void show()
    {
        preview.show();
        QApplication::setActiveWindow(&preview);
    }
    ReportViewer *viewer() { return preview.viewer(); }
    QString status() { return preview.findChild<QLabel *>(QStringLiteral("L_Status"))->text(); }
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
    void firstPageShowsWhileTheRestIsLaidOut();
    void cancelStopsTheLayout_data();
    void cancelStopsTheLayout();
    void laterErrorReachesTheErrorHandler();
    void outlineNamesTheGroups();
};

void TestPreview::firstPageShowsWhileTheRestIsLaidOut()
{
    LongReport f;
    // Seen from a row of page 3, laid out in the background: the window already shows page 1.
    bool seen = false, shownMeanwhile = false, generating = false;
    QString footer;
    f.onRow = [&](int row) {
        if (row != 26 * 3 || seen)
            return;
        seen = true;
        ReportViewer *v = f.viewer();
        shownMeanwhile = v->pageCount() >= 2 && v->absolutePageNo() == 1 && f.preview.pageEdit()->value() == 1.0;
        generating = v->isGenerating() && v->cancelButton()->isVisible() && v->progressBar()->isVisible();
        footer = v->pageModel()->pageTexts(0).last();
    };
    f.show();
    QTRY_VERIFY(seen);
    QVERIFY(shownMeanwhile);
    QVERIFY(generating);
    // The count is not known until the end.
    QCOMPARE(footer, QStringLiteral("Página 1 de ?"));
    QVERIFY(f.status().startsWith(QStringLiteral("Gerando")));
    // The user can move through the pages laid out so far while the rest comes.
    QTRY_VERIFY(f.viewer()->pageCount() >= 4);
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"))->click();
    QCOMPARE(f.viewer()->absolutePageNo(), 2);
    f.viewer()->cancelGeneration();
}

void TestPreview::cancelStopsTheLayout_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("closing the window") << true;
}

void TestPreview::cancelStopsTheLayout()
{
    QFETCH(bool, escape);
    LongReport f;
    f.show();
    QTRY_VERIFY(f.viewer()->pageCount() >= 3);
    QVERIFY(f.viewer()->isGenerating());
    if (escape)
        QTest::keyClick(f.preview.pageEdit(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.viewer()->cancelButton(), Qt::LeftButton);
    QVERIFY(!f.viewer()->isGenerating());
    const int read = f.rows.read;
    const int pages = f.viewer()->pageCount();
    QTest::qWait(200);
    QCOMPARE(f.rows.read, read);   // no row read after the stop
    QCOMPARE(f.viewer()->pageCount(), pages);
    QVERIFY(pages < 10000);
    if (escape) {
        QTRY_VERIFY(!f.preview.isVisible());
        return;
    }
    // The pages laid out stay, and say that the report is not whole.
    QVERIFY(!f.viewer()->cancelButton()->isVisible());
    QCOMPARE(f.status(), QStringLiteral("Geração interrompida: %1 página(s)").arg(pages));
    QCOMPARE(f.viewer()->pageModel()->pageTexts(0).last(), QStringLiteral("Página 1 de ?"));
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton6"))->click();
    QCOMPARE(f.viewer()->absolutePageNo(), pages);
}

void TestPreview::laterErrorReachesTheErrorHandler()
{
    LongReport f;
    QStringList errors;
    ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    f.onRow = [](int row) {
        if (row == 26 * 4 + 2)
            throw std::runtime_error("ORA-01722: invalid number");
    };
    f.show();
    QTRY_VERIFY(!errors.isEmpty());
    ErrorGuard::setHandler(nullptr);
    QCOMPARE(errors, QStringList{QStringLiteral("ORA-01722: invalid number")});
    QVERIFY(!f.viewer()->isGenerating());
    QCOMPARE(f.viewer()->pageCount(), 4);
    QVERIFY(f.status().startsWith(QStringLiteral("Erro ao gerar o relatório")));
}

void TestPreview::outlineNamesTheGroups()
{
    auto report = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main
  group grpLinha field=SEQUENCIAL_LINHA
    header ppGroupHeaderBand1 height=8
      label ppLabel7 left=4.8 top=1 caption="Linha" size=10 bold
      text ppDBText1 left=16.4 top=1 width=180 field=DESCRICAO_LINHA size=10 bold
  detail ppDetailBand1 height=4
    text ppDBText2 left=20 top=0 width=30 field=CODIGO
)"), QStringLiteral("inline.rpt"));
    MemoryPipeline rows({QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("CODIGO")});
    rows.append({1, QStringLiteral("1 TRASEIRO"), 1001});
    rows.append({6, QStringLiteral("2 DIANTEIRO"), 2001});
    report->setPipeline(QStringLiteral("main"), &rows);
    TF_Preview preview;
    preview.attach(report.get());
    preview.resize(800, 600);
    preview.show();
    QApplication::setActiveWindow(&preview);
    QTRY_VERIFY(preview.executed() && !preview.viewer()->isGenerating());
    QTreeWidget *outline = preview.viewer()->outlineView();
    QStringList groups;
    for (int i = 0; i < outline->topLevelItemCount(); ++i)
        groups << outline->topLevelItem(i)->text(0);
    QCOMPARE(groups, (QStringList{"Página 1", "Linha 1 TRASEIRO", "Linha 2 DIANTEIRO"}));
    // A click on a group shows its page.
    emit outline->itemClicked(outline->topLevelItem(2), 0);
    QCOMPARE(preview.viewer()->absolutePageNo(), 1);
}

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
