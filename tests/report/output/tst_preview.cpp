#include "LockedFolder.h"
#include "PreviewFixture.h"

#include "platform/report/ViewerPanes.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Glyphs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace report;

namespace
{
// Pixels of a part of the page view that show a highlight's colour over the white page.
double shareOf(const QImage &image, const QRectF &rect, const QColor &over)
{
    int hits = 0, all = 0;
    const QRect r = rect.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all) {
            const QColor c = image.pixelColor(x, y);
            hits += qAbs(c.red() - over.red()) < 16 && qAbs(c.green() - over.green()) < 16 && qAbs(c.blue() - over.blue()) < 16;
        }
    return all ? double(hits) / all : 0;
}
// The highlights over white: the current hit orange, the others yellow.
const QColor kCurrentOverWhite(255, 176, 105);
const QColor kOtherOverWhite(255, 240, 145);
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
    void outlineNamesTheGroups();
    void outlineFollowsThePageShown();
    void searchHighlightsAndStepsThroughHits();
    void highlightFollowsZoomAndSearch();
    void imprimeShowsThePrinter();
};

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
    openPreview(preview, report.get());
    QTRY_VERIFY(preview.executed() && !preview.viewer()->isGenerating());
    QTreeWidget *outline = preview.viewer()->outlineView();
    QStringList groups;
    for (int i = 0; i < outline->topLevelItemCount(); ++i)
        groups << outline->topLevelItem(i)->text(0);
    QCOMPARE(groups, (QStringList{"Linha 1 TRASEIRO", "Linha 2 DIANTEIRO"}));
    // A click on a group shows its page.
    emit outline->itemClicked(outline->topLevelItem(1), 0);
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

// Each page appears once in "Estrutura", under the group it begins in, also
// when the tree grew while the pages came in; the current item follows the
// page shown, and a group the reader chose stays current on its page.
void TestPreview::outlineFollowsThePageShown()
{
    auto report = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  group grpLinha field=LINHA
    header ppGroupHeaderBand1 height=5
      text ppDBText1 left=4 top=0 width=50 field=LINHA
    footer ppGroupFooterBand1 height=5
      label ppLabel2 left=4 top=0 caption="Fim da linha"
  detail ppDetailBand1 height=10
    text ppDBText2 left=60 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)"), QStringLiteral("inline.rpt"));
    // A: pages 1 and 2; its rows and footer fill page 2, so B begins page 3 and
    // goes on over page 4, where C begins.
    MemoryPipeline rows({QStringLiteral("LINHA"), QStringLiteral("CODIGO")});
    int code = 0;
    for (const auto &[linha, count] : std::initializer_list<std::pair<const char *, int>>{{"A", 51}, {"B", 30}, {"C", 3}})
        for (int i = 0; i < count; ++i)
            rows.append({QString::fromLatin1(linha), ++code});
    report->setPipeline(QStringLiteral("main"), &rows);
    TF_Preview preview;
    openPreview(preview, report.get());
    ReportViewer *v = preview.viewer();
    QTRY_VERIFY(v->isComplete());
    QTreeWidget *tree = v->outlineView();
    // The tree as the reader sees it.
    std::function<QString(QTreeWidgetItem *)> shown = [&](QTreeWidgetItem *item) {
        QStringList parts;
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem *c = item->child(i);
            parts << (c->childCount() ? QStringLiteral("%1[%2]").arg(c->text(0), shown(c)) : c->text(0));
        }
        return parts.join(QStringLiteral(", "));
    };
    QCOMPARE(v->pageCount(), 4);
    QCOMPARE(shown(tree->invisibleRootItem()), QStringLiteral("A[Página 1, Página 2], B[Página 3, Página 4], C"));

    // The current item, and the group it stands in.
    const auto current = [&] {
        const QTreeWidgetItem *item = tree->currentItem();
        if (!item)
            return QString();
        return item->parent() ? QStringLiteral("%1 > %2").arg(item->parent()->text(0), item->text(0)) : item->text(0);
    };
    QCOMPARE(current(), QStringLiteral("A > Página 1"));
    preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"))->click();
    QCOMPARE(current(), QStringLiteral("A > Página 2"));
    QTest::keyClick(preview.pageEdit(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(current(), QStringLiteral("B > Página 4"));

    // C begins on page 4: a click on it shows that page and C stays the current item.
    v->panes()->setCurrentWidget(tree);
    const auto clickOn = [&](QTreeWidgetItem *item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    QTreeWidgetItem *c = tree->topLevelItem(2);
    clickOn(c);
    QCOMPARE(v->absolutePageNo(), 4);
    QCOMPARE(tree->currentItem(), c);
    QTreeWidgetItem *b = tree->topLevelItem(1);
    clickOn(b);
    QCOMPARE(v->absolutePageNo(), 3);
    QCOMPARE(preview.pageEdit()->value(), 3.0);
    QCOMPARE(tree->currentItem(), b);
    preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton4"))->click();
    QCOMPARE(current(), QStringLiteral("A > Página 2"));
}

// At the preview's own size every pane's tab is in sight; the search
// highlights each hit on the page shown, the current one apart, and steps
// through them with its buttons and Enter, round the ends.
void TestPreview::searchHighlightsAndStepsThroughHits()
{
    Fixture f;   // 800 x 600: smaller than the window's design size
    QTRY_VERIFY(f.ready());
    ReportViewer *v = f.viewer();
    QTabBar *tabs = v->panes()->tabBar();
    for (QToolButton *scroll : tabs->findChildren<QToolButton *>())
        QVERIFY2(!scroll->isVisible(), "the tabs must not need scrolling");
    const QRect find = tabs->tabRect(2);
    QCOMPARE(tabs->tabText(2), QStringLiteral("Localizar"));
    QVERIFY(tabs->rect().contains(find));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, find.center());
    QCOMPARE(v->panes()->currentWidget(), v->findPane());

    // "12" is row 12 on page 1, and 112 and 120 to 129 on page 5.
    QTest::mouseClick(v->findEdit(), Qt::LeftButton);
    QTest::keyClicks(v->findEdit(), QStringLiteral("12"));
    QTest::keyClick(v->findEdit(), Qt::Key_Return);
    auto *count = v->findPane()->countLabel();
    QCOMPARE(count->text(), QStringLiteral("Ocorrência 1 de 12"));
    // The list names each hit's page and the text it is in.
    const QListWidget *list = v->findPane()->list();
    QCOMPARE(list->item(0)->text(), QStringLiteral("1: 12"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("5: 112"));
    QCOMPARE(list->item(11)->text(), QStringLiteral("5: 129"));
    QCOMPARE(v->absolutePageNo(), 1);
    auto *view = v->findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    QVERIFY(view);
    const auto grab = [&] { return view->viewport()->grab().toImage(); };
    QVERIFY(view->viewport()->rect().contains(v->hitRect(0).toAlignedRect()));
    QVERIFY(shareOf(grab(), v->hitRect(0), kCurrentOverWhite) > 0.3);

    QTest::mouseClick(v->findPane()->nextButton(), Qt::LeftButton);
    QCOMPARE(count->text(), QStringLiteral("Ocorrência 2 de 12"));
    QCOMPARE(v->absolutePageNo(), 5);
    QVERIFY(v->hitRect(0).isEmpty());   // page 1 is not shown
    QImage page5 = grab();
    QVERIFY(shareOf(page5, v->hitRect(1), kCurrentOverWhite) > 0.3);
    QVERIFY(shareOf(page5, v->hitRect(2), kOtherOverWhite) > 0.3);
    QVERIFY(shareOf(page5, v->hitRect(2), kCurrentOverWhite) < 0.05);

    QTest::keyClick(v->findEdit(), Qt::Key_Return);   // Enter again: the next one
    QCOMPARE(count->text(), QStringLiteral("Ocorrência 3 de 12"));
    page5 = grab();
    QVERIFY(shareOf(page5, v->hitRect(2), kCurrentOverWhite) > 0.3);
    QVERIFY(shareOf(page5, v->hitRect(1), kOtherOverWhite) > 0.3);

    QTest::mouseClick(v->findPane()->previousButton(), Qt::LeftButton);
    QTest::mouseClick(v->findPane()->previousButton(), Qt::LeftButton);
    QCOMPARE(count->text(), QStringLiteral("Ocorrência 1 de 12"));
    QCOMPARE(v->absolutePageNo(), 1);
    QTest::mouseClick(v->findPane()->previousButton(), Qt::LeftButton);   // round to the last
    QCOMPARE(count->text(), QStringLiteral("Ocorrência 12 de 12"));
    QCOMPARE(v->absolutePageNo(), 5);
    QCOMPARE(f.edit()->value(), 5.0);
}

// The highlight stays on its text when the zoom changes, and a new search
// takes it to the new text.
void TestPreview::highlightFollowsZoomAndSearch()
{
    Fixture f;
    QTRY_VERIFY(f.ready());
    ReportViewer *v = f.viewer();
    auto *view = v->findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    QVERIFY(view);
    const auto grab = [&] { return view->viewport()->grab().toImage(); };
    const auto search = [&](const QString &text) {
        QTest::mouseClick(v->findEdit(), Qt::LeftButton);
        v->findEdit()->selectAll();
        QTest::keyClicks(v->findEdit(), text);
        QTest::keyClick(v->findEdit(), Qt::Key_Return);
    };
    search(QStringLiteral("12"));   // row 12, on page 1
    const QRectF atPageWidth = v->hitRect(0);
    QVERIFY(shareOf(grab(), atPageWidth, kCurrentOverWhite) > 0.3);

    auto *zoom = f.preview.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
    zoom->setFocus();
    const int half = zoom->findText(QStringLiteral("50%"));
    QVERIFY(half >= 0);
    zoom->setCurrentIndex(half);
    emit zoom->activated(half);
    const QRectF atHalf = v->hitRect(0);
    QVERIFY(atHalf.width() < atPageWidth.width() * 0.8);
    QVERIFY(shareOf(grab(), atHalf, kCurrentOverWhite) > 0.3);

    search(QStringLiteral("13"));   // row 13, the line below
    const QRectF below = v->hitRect(0);
    QVERIFY(below.top() >= atHalf.bottom());
    const QImage shown = grab();
    QVERIFY(shareOf(shown, below, kCurrentOverWhite) > 0.3);
    QVERIFY(shareOf(shown, atHalf, kCurrentOverWhite) < 0.05);
}

// The preview's "Imprime" shows the printer of the report window's "Imprime".
void TestPreview::imprimeShowsThePrinter()
{
    TF_Preview preview;
    auto *imprime = preview.findChild<QToolButton *>(QStringLiteral("B_Imprime"));
    QVERIFY(imprime);
    const QSize size = imprime->iconSize();
    QCOMPARE(imprime->icon().pixmap(size).toImage(), Glyphs::imprime().pixmap(size).toImage());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

