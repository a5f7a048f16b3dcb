// Finished pages kept compactly: read back exactly, from memory or from a
// temporary file; pages held back while a group may still move; page counts
// known once their numbering sequence is over.

#include "platform/report/PageModel.h"
#include "platform/report/PageStore.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportError.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace report;

namespace
{
QImage logo(QRgb colour)
{
    QImage image(40, 12, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A page with one item of every kind and values that do not survive rounding.
Page samplePage(int n)
{
    Page p;
    p.pageNo = n + 1;
    p.numberingSet = n / 3;
    p.boxes.push_back(BoxItem{QRectF(85.5, 70.1 + n, 34.7, 4.0), qRgb(255, 255, 128), false, 0.75f, 0xff000000});
    p.boxes.push_back(BoxItem{QRectF(0.1 + 0.2, -0.0, 1e-9, 297.0 / 3), qRgba(1, 2, 3, 4), true, 0.3f, qRgb(9, 8, 7)});
    p.images.push_back(ImageItem{QRectF(7.15, 8.45, 46.6, 14.6), logo(qRgb(200, 0, 0)), n % 2 == 0});
    p.lines.push_back(LineItem{QPointF(6.35, 25.95), QPointF(203.65, 25.95), 0.75f, 0xff000000});
    p.checks.push_back(CheckItem{QRectF(120.35, 47.2, 5.6, 5.0), n % 2 == 1, 0xff000000});
    p.texts.push_back(TextItem{QRectF(6.35, 30.0 + n * 0.1, 62.0, 3.4), QStringLiteral("Câmara: 3 - CÂMARA DE ESTOCAGEM %1").arg(n), 2, Align::Left, LateValue::None});
    p.texts.push_back(TextItem{QRectF(188.15, 287.45, 15.5, 3.4), QString(), 1, Align::Right, LateValue::PageNofM});
    // Outside Latin-1, and the same text twice on a page.
    p.texts.push_back(TextItem{QRectF(1, 2, 3, 4), QStringLiteral("Peso Ω ≥ 1.234,500 €"), 0, Align::Center, LateValue::None});
    p.texts.push_back(TextItem{QRectF(1, 6, 3, 4), QStringLiteral("Peso Ω ≥ 1.234,500 €"), 0, Align::Center, LateValue::None});
    return p;
}

void comparePages(const Page &a, const Page &b)
{
    QCOMPARE(a.pageNo, b.pageNo);
    QCOMPARE(a.numberingSet, b.numberingSet);
    QCOMPARE(a.boxes.size(), b.boxes.size());
    for (size_t i = 0; i < a.boxes.size(); ++i) {
        // Exact: positions are compared bit for bit, not within a tolerance.
        QVERIFY(a.boxes[i].rect.x() == b.boxes[i].rect.x() && a.boxes[i].rect.y() == b.boxes[i].rect.y());
        QVERIFY(a.boxes[i].rect.width() == b.boxes[i].rect.width() && a.boxes[i].rect.height() == b.boxes[i].rect.height());
        QCOMPARE(a.boxes[i].fill, b.boxes[i].fill);
        QCOMPARE(a.boxes[i].border, b.boxes[i].border);
        QCOMPARE(a.boxes[i].penWidth, b.boxes[i].penWidth);
        QCOMPARE(a.boxes[i].penColor, b.boxes[i].penColor);
    }
    QCOMPARE(a.images.size(), b.images.size());
    for (size_t i = 0; i < a.images.size(); ++i) {
        QVERIFY(a.images[i].rect == b.images[i].rect);
        QVERIFY(a.images[i].image == b.images[i].image);
        QCOMPARE(a.images[i].keepAspect, b.images[i].keepAspect);
    }
    QCOMPARE(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) {
        QVERIFY(a.lines[i].p1 == b.lines[i].p1 && a.lines[i].p2 == b.lines[i].p2);
        QCOMPARE(a.lines[i].width, b.lines[i].width);
        QCOMPARE(a.lines[i].color, b.lines[i].color);
    }
    QCOMPARE(a.checks.size(), b.checks.size());
    for (size_t i = 0; i < a.checks.size(); ++i) {
        QVERIFY(a.checks[i].rect == b.checks[i].rect);
        QCOMPARE(a.checks[i].checked, b.checks[i].checked);
    }
    QCOMPARE(a.texts.size(), b.texts.size());
    for (size_t i = 0; i < a.texts.size(); ++i) {
        QVERIFY(a.texts[i].rect.x() == b.texts[i].rect.x() && a.texts[i].rect.y() == b.texts[i].rect.y());
        QVERIFY(a.texts[i].rect.width() == b.texts[i].rect.width() && a.texts[i].rect.height() == b.texts[i].rect.height());
        QCOMPARE(a.texts[i].text, b.texts[i].text);
        QCOMPARE(a.texts[i].font, b.texts[i].font);
        QCOMPARE(a.texts[i].align, b.texts[i].align);
        QCOMPARE(a.texts[i].late, b.texts[i].late);
    }
}
}

class TestPageStore : public QObject
{
    Q_OBJECT

private slots:
    void pagesReadBackExactly_data();
    void pagesReadBackExactly();
    void picturesKeptOnce();
    void damagedRecordIsReported();
    void pageFileStopsAtTheFileSizeLimit();
    void heldPagesWaitForTheGroup();
    void pageCountsKnownWhenTheirSequenceEnds();
};

void TestPageStore::pagesReadBackExactly_data()
{
    QTest::addColumn<qint64>("memoryLimit");
    QTest::addColumn<bool>("spilled");
    QTest::newRow("in memory") << qint64(1 << 20) << false;
    // A small limit sends the records to a temporary file after the first pages.
    QTest::newRow("in a temporary file") << qint64(2000) << true;
}

void TestPageStore::pagesReadBackExactly()
{
    QFETCH(qint64, memoryLimit);
    QFETCH(bool, spilled);
    PageStore store(memoryLimit);
    std::vector<Page> written;
    for (int i = 0; i < 40; ++i) {
        written.push_back(samplePage(i));
        store.append(written.back());
        // Reading while pages are still being added, as a viewer does.
        if (i % 7 == 3)
            comparePages(*store.load(i / 2), written[size_t(i / 2)]);
    }
    QCOMPARE(store.count(), 40);
    QCOMPARE(store.spilled(), spilled);
    if (spilled)
        QCOMPARE(store.bytesInMemory(), qint64(0));
    for (int i = 39; i >= 0; --i)
        comparePages(*store.load(i), written[size_t(i)]);
    QVERIFY(!store.load(40));
    QVERIFY(!store.load(-1));
}

void TestPageStore::picturesKeptOnce()
{
    PageStore store;
    for (int i = 0; i < 30; ++i) {
        Page p;
        // A new picture object with the same pixels on every page, as a header handler hands over.
        p.images.push_back(ImageItem{QRectF(0, 0, 40, 12), logo(qRgb(200, 0, 0)), false});
        p.images.push_back(ImageItem{QRectF(0, 20, 40, 12), logo(i < 15 ? qRgb(0, 0, 200) : qRgb(0, 200, 0)), false});
        store.append(p);
    }
    QCOMPARE(store.imageCount(), 3);
    QVERIFY(store.load(29)->images[1].image == logo(qRgb(0, 200, 0)));
}

void TestPageStore::damagedRecordIsReported()
{
    std::vector<QImage> images;
    const QByteArray record = PageStore::encode(samplePage(3), images);
    comparePages(PageStore::decode(record, images), samplePage(3));
    QVERIFY_THROWS_EXCEPTION(ReportError, PageStore::decode(record.left(record.size() / 2), images));
    // The last text ends with its text index, its font and its flags (a byte each here):
    // an index past the page's texts is refused, not read out of bounds.
    QByteArray wrongIndex = record;
    wrongIndex[wrongIndex.size() - 3] = char(0x7f);
    QVERIFY_THROWS_EXCEPTION(ReportError, PageStore::decode(wrongIndex, images));
    // A picture the report does not hold.
    QVERIFY_THROWS_EXCEPTION(ReportError, PageStore::decode(record, {}));
}

// The page file reaches the file-size limit: the message names the limit
// (Qt alone says "Unknown error" for a write cut short). The full temporary
// folder is met end to end, by est03-report (tst_tool_resources).
void TestPageStore::pageFileStopsAtTheFileSizeLimit()
{
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    });
    limit.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    PageStore store(2000);
    QString message;
    try {
        for (int i = 0; i < 100000; ++i)
            store.append(samplePage(i));
    } catch (const ReportError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar as páginas do relatório em %1/est03-pages-").arg(QDir::tempPath())),
             qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral(": o arquivo chegou ao limite de tamanho de arquivo deste programa (64 KB).")),
             qPrintable(message));
}

void TestPageStore::heldPagesWaitForTheGroup()
{
    PageModel model;
    Paginator pg(model);
    pg.openPage(false);
    pg.page().texts.push_back(TextItem{QRectF(), QStringLiteral("p1"), 0, Align::Left, LateValue::None});
    pg.closePage();
    QCOMPARE(model.pageCount(), 1);   // a finished page goes out at once

    pg.openPage(false);
    pg.y = 100;
    pg.flow = 50;
    pg.page().texts.push_back(TextItem{QRectF(), QStringLiteral("before"), 0, Align::Left, LateValue::None});
    pg.addOutline({0, 1, QStringLiteral("A"), false});
    const Paginator::Mark mark = pg.mark();
    pg.page().texts.push_back(TextItem{QRectF(), QStringLiteral("kept 1"), 0, Align::Left, LateValue::None});
    pg.addOutline({0, 1, QStringLiteral("B"), false});
    pg.closePage();
    pg.openPage(false);
    pg.page().texts.push_back(TextItem{QRectF(), QStringLiteral("kept 2"), 0, Align::Left, LateValue::None});
    pg.closePage();
    pg.openPage(false);
    // The group may still move: nothing from the mark's page on has gone out.
    QCOMPARE(model.pageCount(), 1);
    QCOMPARE(pg.pagesSoFar(), 4);
    QCOMPARE(pg.pageNo(), 4);

    pg.rollback(mark);
    QCOMPARE(pg.pagesSoFar(), 2);
    QCOMPARE(pg.pageNo(), 2);
    QCOMPARE(pg.y, 100.0);
    QCOMPARE(pg.flow, 50.0);
    QCOMPARE(pg.page().texts.size(), size_t(1));
    QCOMPARE(pg.page().texts[0].text, QStringLiteral("before"));
    pg.release();
    QCOMPARE(model.pageCount(), 1);   // the page being filled stays until it is finished
    pg.finish();
    QCOMPARE(model.pageCount(), 2);
    QCOMPARE(model.pageTexts(1), QStringList{QStringLiteral("before")});
    // The outline entry added after the mark went back with it.
    QCOMPARE(model.outlineEntries().size(), size_t(1));
    QCOMPARE(model.outlineEntries()[0].text, QStringLiteral("A"));
}

void TestPageStore::pageCountsKnownWhenTheirSequenceEnds()
{
    PageModel model;
    Paginator pg(model);
    const auto page = [&](bool restart) {
        pg.openPage(restart);
        pg.page().texts.push_back(TextItem{QRectF(), QString(), 0, Align::Left, LateValue::PageNofM});
        pg.closePage();
    };
    page(false);
    page(false);
    QCOMPARE(model.pageTexts(1), QStringList{QStringLiteral("Página 2 de ?")});
    page(true);   // a group restarts the numbering: the first sequence is whole
    QCOMPARE(model.pageTexts(0), QStringList{QStringLiteral("Página 1 de 2")});
    QCOMPARE(model.pageTexts(2), QStringList{QStringLiteral("Página 1 de ?")});
    QCOMPARE(model.numberingSetSize(1), -1);
    page(false);
    pg.finish();
    model.finish();
    QCOMPARE(model.pageTexts(3), QStringList{QStringLiteral("Página 2 de 2")});
    QCOMPARE(model.numberingSetSize(1), 2);
    QCOMPARE(model.pageNumber(3), 2);
}

QTEST_MAIN(TestPageStore)
#include "tst_page_store.moc"
