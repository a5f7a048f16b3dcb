// Pages a reader can follow: group headers on the pages a group continues
// on, no header alone at the foot of a page, groups kept together moving
// with their outer headers, texts inside their room, bands as high as what
// they show, an outline named as the group headers read, and generation a
// little at a time.

#include "platform/report/DataPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TextMetrics.h"

#include <QtTest>
#include <optional>

using namespace report;

namespace
{
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
constexpr double kMargin = 6.35;
constexpr double kEps = 1e-6;

std::unique_ptr<Report> parse(const char *text) { return TemplateLoader::parse(QString::fromUtf8(text), QStringLiteral("inline.rpt")); }

std::unique_ptr<PageModel> generate(Report &r)
{
    ReportGenerator g(r);
    g.setLocale(kPtBr);
    g.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    return g.generate();
}

// Texts at a left edge (from the printable area) with their page, in print order.
QList<QPair<int, QString>> column(const PageModel &m, double left)
{
    QList<QPair<int, QString>> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const TextItem &t : m.pages[size_t(p)].texts)
            if (qAbs(t.rect.left() - (kMargin + left)) < 0.01)
                out.append({p, t.text});
    return out;
}

std::optional<TextItem> findText(const PageModel &m, const QString &text, int *page = nullptr, int nth = 0)
{
    for (int p = 0; p < m.pageCount(); ++p)
        for (const TextItem &t : m.pages[size_t(p)].texts)
            if (t.text == text && nth-- == 0) {
                if (page)
                    *page = p;
                return t;
            }
    return std::nullopt;
}

// Page header 10, group header 5, detail 10, footer 5, page footer 5: a body
// of 269.3 mm holds the group header and 26 rows, with 4.3 mm to spare.
const char *kGroupTemplate = R"(
report tst pipeline=main blankWhenZero=true
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  group grpLinha field=LINHA
    header ppGroupHeaderBand1 height=5
      text ppDBText1 left=4 top=0 width=50 field=LINHA
    footer ppGroupFooterBand1 height=5
      total ppDBCalc1 left=100 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right reset=grpLinha
  detail ppDetailBand1 height=10
    text ppDBText2 left=60 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)";

// The outline as a reader sees it: each node, its children in brackets.
QString outlineOf(const OutlineNode &node)
{
    QStringList parts;
    for (const OutlineNode &c : node.children)
        parts << (c.children.empty() ? c.text : QStringLiteral("%1[%2]").arg(c.text, outlineOf(c)));
    return parts.join(QStringLiteral(", "));
}

using Groups = QList<QPair<QString, int>>;
using Placements = QList<QPair<int, QString>>;

MemoryPipeline groupRows(const Groups &groups)
{
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("CODIGO"), QStringLiteral("PESO")});
    int code = 1;
    for (const auto &[name, count] : groups)
        for (int i = 0; i < count; ++i)
            p.append({name, code++, 1.0});
    return p;
}

// Two groups, the inner one kept together on a page when it fits.
const char *kFamilyTemplate = R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  group grpFamilia field=FAMILIA
    header ppGroupHeaderBand1 height=5
      label ppLabelFamilia left=2 top=0 caption="Família:"
      text ppDBTextFamilia left=20 top=0 width=50 field=FAMILIA
  group grpGrupo field=GRUPO keepTogether
    header ppGroupHeaderBand2 height=5
      label ppLabelGrupo left=4 top=0 caption="Grupo:"
      text ppDBTextGrupo left=22 top=0 width=50 field=GRUPO
  detail ppDetailBand1 height=10
    text ppDBText2 left=60 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)";
}

class TestReportPagination : public QObject
{
    Q_OBJECT

private slots:
    void groupHeaderOnContinuationPages_data();
    void groupHeaderOnContinuationPages();
    void headerNeverEndsAPage_data();
    void headerNeverEndsAPage();
    void keptGroupMovesWithTheOuterHeader();
    void textsKeepToTheirRoom_data();
    void textsKeepToTheirRoom();
    void hiddenElementsGiveTheirSpaceBack_data();
    void hiddenElementsGiveTheirSpaceBack();
    void outlineNamesGroupsAsTheirHeaders();
    void eachPageOnceUnderTheGroupItBeginsIn_data();
    void eachPageOnceUnderTheGroupItBeginsIn();
    void generatesALittleAtATime();
};

void TestReportPagination::groupHeaderOnContinuationPages_data()
{
    QTest::addColumn<bool>("reprint");
    QTest::addColumn<Groups>("groups");
    QTest::addColumn<Placements>("headers");
    QTest::addColumn<double>("page2Top");   // top of the first band of page 2's own
    // 40 rows of A: 26 on page 1, the other 14 on page 2 under A's header again.
    QTest::newRow("rows go on, header reprinted") << true << Groups{{"A", 40}} << Placements{{0, "A"}, {1, "A"}} << kMargin + 15;
    QTest::newRow("rows go on, not reprinted") << false << Groups{{"A", 40}} << Placements{{0, "A"}} << kMargin + 10;
    // 26 rows leave 4.3 mm: A's 5 mm footer opens page 2, under A's header when reprinting.
    QTest::newRow("footer at the top, header reprinted") << true << Groups{{"A", 26}, {"B", 1}} << Placements{{0, "A"}, {1, "A"}, {1, "B"}}
                                                         << kMargin + 15;
    QTest::newRow("footer at the top, not reprinted") << false << Groups{{"A", 26}, {"B", 1}} << Placements{{0, "A"}, {1, "B"}}
                                                      << kMargin + 10;
}

void TestReportPagination::groupHeaderOnContinuationPages()
{
    QFETCH(bool, reprint);
    QFETCH(Groups, groups);
    QFETCH(Placements, headers);
    QFETCH(double, page2Top);
    auto r = parse(kGroupTemplate);
    r->group(QStringLiteral("grpLinha"))->reprintHeader = reprint;
    MemoryPipeline p = groupRows(groups);
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 2);
    QCOMPARE(column(*m, 4), headers);
    // Page 2's first row or footer sits under the reprinted header, or right under the page header.
    const Page page2 = m->pages[1];
    double first = 1e9;
    for (const TextItem &t : page2.texts)
        if (qAbs(t.rect.left() - (kMargin + 4)) > 0.01 && t.text != QStringLiteral("Cabeçalho") && !t.text.startsWith(QStringLiteral("Página")))
            first = std::min(first, t.rect.top());
    QCOMPARE(first, page2Top);
    // Every row printed once: the reprint repeats the header only.
    QCOMPARE(column(*m, 60).size(), int(p.size()));
}

void TestReportPagination::headerNeverEndsAPage_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("rowsOfA");
    // A takes header 5 + 25 rows + footer 5 = 260 of 269.3 mm: B's header would
    // fit in the 9.3 mm left, its first row would not.
    QTest::newRow("plain rows") << QStringLiteral("  detail ppDetailBand1 height=10\n    text ppDBText2 left=60 top=0 width=20 field=CODIGO\n")
                                << 25;
    // A row with a one-line list under it (10 mm in all): its own line, up to
    // where the list starts, must follow the header.
    QTest::newRow("rows with a list") << QStringLiteral("  detail ppDetailBand1 height=10 dynamic\n"
                                                        "    text ppDBText2 left=60 top=0 width=20 height=5 field=CODIGO\n"
                                                        "    child ppSRL left=0 top=6 width=197.3 height=4 pipeline=labels\n"
                                                        "      detail ppDetailBand2 height=4\n"
                                                        "        text ppDBText3 left=10 top=0 width=20 field=NUMERO\n")
                                      << 25;
}

void TestReportPagination::headerNeverEndsAPage()
{
    QFETCH(QString, detail);
    QFETCH(int, rowsOfA);
    QString text = QString::fromUtf8(kGroupTemplate);
    const qsizetype at = text.indexOf(QStringLiteral("  detail "));
    const qsizetype end = text.indexOf(QStringLiteral("  pageFooter "));
    text.replace(at, end - at, detail);
    auto r = TemplateLoader::parse(text, QStringLiteral("inline.rpt"));
    MemoryPipeline p = groupRows({{"A", rowsOfA}, {"B", 3}});
    MemoryPipeline labels({QStringLiteral("NUMERO")}, {{QStringLiteral("etiqueta")}});
    r->setPipeline(QStringLiteral("main"), &p);
    r->setPipeline(QStringLiteral("labels"), &labels);
    auto m = generate(*r);
    int headerPage = -1, rowPage = -1;
    const auto header = findText(*m, QStringLiteral("B"), &headerPage);
    findText(*m, QString::number(rowsOfA + 1), &rowPage);
    QVERIFY(header);
    QCOMPARE(headerPage, 1);
    QCOMPARE(rowPage, headerPage);
    QCOMPARE(header->rect.top(), kMargin + 10);
    // A's footer stays on page 1, where A's rows are.
    int footerPage = -1;
    QVERIFY(findText(*m, QStringLiteral("%1,000").arg(rowsOfA), &footerPage));
    QCOMPARE(footerPage, 0);
}

void TestReportPagination::keptGroupMovesWithTheOuterHeader()
{
    auto r = parse(kFamilyTemplate);
    MemoryPipeline p({QStringLiteral("FAMILIA"), QStringLiteral("GRUPO"), QStringLiteral("CODIGO")});
    int code = 1;
    // F1/G1 takes 5 + 5 + 20 rows of 10 = 210 mm; F2/G2 needs 110 mm, more than the 59.3 left.
    for (int i = 0; i < 20; ++i)
        p.append({QStringLiteral("F1"), QStringLiteral("G1"), code++});
    for (int i = 0; i < 10; ++i)
        p.append({QStringLiteral("F2"), QStringLiteral("G2"), code++});
    int detailPrints = 0;
    r->detail->beforePrint = [&](PrintContext &) { ++detailPrints; };
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 2);
    // F2's header moved with the group it opens: once, at the top of page 2, above G2.
    QCOMPARE(column(*m, 20), (Placements{{0, "F1"}, {1, "F2"}}));
    QCOMPARE(column(*m, 22), (Placements{{0, "G1"}, {1, "G2"}}));
    QCOMPARE(findText(*m, QStringLiteral("F2"))->rect.top(), kMargin + 10);
    QCOMPARE(findText(*m, QStringLiteral("G2"))->rect.top(), kMargin + 15);
    // Page 1 ends with F1's rows, not with a header.
    const Page page1 = m->pages[0];
    double lastTop = 0;
    QString last;
    for (const TextItem &t : page1.texts)
        if (!t.text.startsWith(QStringLiteral("Página")) && t.rect.top() >= lastTop) {
            lastTop = t.rect.top();
            last = t.text;
        }
    QCOMPARE(last, QStringLiteral("20"));
    QCOMPARE(column(*m, 60).size(), 30);
    QVERIFY(detailPrints <= 30 + 10);
}

void TestReportPagination::textsKeepToTheirRoom_data()
{
    QTest::addColumn<QString>("element");   // the element line of the value under test
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("roomLeft");    // where its room begins and ends, from the printable area
    QTest::addColumn<double>("roomRight");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("ellipsis");
    const QString longName = QStringLiteral("5 - CONTRATO 2026/0948 - DISTRIBUIDORA DE CARNES PAULISTA LTDA - ENTREGA PARCELADA EM 5 VEZES");
    // The value frame is 25.4..87.4; the next caption's frame is 90..121, its
    // text right-aligned in it: the room ends half a millimetre before that text
    // (a negative roomRight below).
    QTest::newRow("long name cut before the next element")
        << QStringLiteral("text ppValor left=25.4 top=0 width=62 height=3.4 field=VALOR") << longName << 25.4 << -1.0 << false << false;
    QTest::newRow("long name ended by an ellipsis")
        << QStringLiteral("text ppValor left=25.4 top=0 width=62 height=3.4 field=VALOR ellipsis") << longName << 25.4 << -1.0 << false << true;
    QTest::newRow("short name whole in its frame")
        << QStringLiteral("text ppValor left=25.4 top=0 width=62 height=3.4 field=VALOR ellipsis") << QStringLiteral("5 - CONTRATO CURTO")
        << 25.4 << 87.4 << true << false;
    // A number right-aligned in a narrow column takes the free room on its left, up to the caption's frame (ending at 20).
    QTest::newRow("number uses the free room on its left")
        << QStringLiteral("text ppValor left=80 top=0 width=7.4 height=3.4 field=VALOR align=right") << QStringLiteral("1.234.567,891")
        << 20.5 << 87.4 << true << false;
    QTest::newRow("a text too long for the room keeps its end when right-aligned")
        << QStringLiteral("text ppValor left=80 top=0 width=7.4 height=3.4 field=VALOR align=right") << longName << 20.5 << 87.4 << false
        << false;
}

void TestReportPagination::textsKeepToTheirRoom()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(double, roomLeft);
    QFETCH(double, roomRight);
    QFETCH(bool, whole);
    QFETCH(bool, ellipsis);
    auto r = TemplateLoader::parse(QStringLiteral("report tst pipeline=main\n"
                                                  "  detail ppDetailBand1 height=4\n"
                                                  "    label ppRotulo left=0 top=0 width=20 height=3.4 caption=\"Contrato:\" align=right italic\n"
                                                  "    %1\n"
                                                  "    label ppVizinho left=90 top=0 width=31 height=3.4 caption=\"Almoxarifado:\" align=right italic\n")
                                       .arg(element),
                                   QStringLiteral("inline.rpt"));
    MemoryPipeline p({QStringLiteral("VALOR")});
    p.append({value});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    const Page page = m->pages[0];
    QCOMPARE(page.texts.size(), size_t(3));
    const TextItem &t = page.texts[1];
    const Element &e = *r->element(QStringLiteral("ppValor"));
    TextMetrics metrics;
    const double width = metrics.width(e.font, t.text);
    if (roomRight < 0) {
        const Element &next = *r->element(QStringLiteral("ppVizinho"));
        roomRight = next.left + next.width - metrics.width(next.font, next.caption) - 0.5;
        QVERIFY(roomRight > 90 && roomRight < 110);
    }
    // The ink stays in the room: from its left edge (left-aligned) or up to its right edge.
    const double inkLeft = e.align == Align::Right ? t.rect.right() - width : t.rect.left();
    QVERIFY2(inkLeft >= kMargin + roomLeft - 0.05, qPrintable(QStringLiteral("%1 starts at %2").arg(t.text).arg(inkLeft - kMargin)));
    QVERIFY2(inkLeft + width <= kMargin + roomRight + 0.05, qPrintable(QStringLiteral("%1 ends at %2").arg(t.text).arg(inkLeft + width - kMargin)));
    if (whole) {
        QCOMPARE(t.text, value);
        return;
    }
    QVERIFY(t.text.size() < value.size());
    if (ellipsis) {
        QVERIFY(t.text.endsWith(QChar(0x2026)));
        QVERIFY(value.startsWith(t.text.chopped(1)));
    } else if (e.align == Align::Right) {
        // Cut where the room ends: one more letter would not fit.
        QVERIFY(value.endsWith(t.text));
        QVERIFY(metrics.width(e.font, value.right(t.text.size() + 1)) > roomRight - roomLeft);
    } else {
        QVERIFY(value.startsWith(t.text));
        QVERIFY(metrics.width(e.font, value.left(t.text.size() + 1)) > roomRight - roomLeft);
    }
}

void TestReportPagination::hiddenElementsGiveTheirSpaceBack_data()
{
    QTest::addColumn<QString>("lists");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("pitch");
    // One list under the row, space below it in the design (as the chamber report).
    const QString one = QStringLiteral("    child ppSR1 left=0 top=5 width=197.3 height=3 pipeline=labels\n"
                                       "      detail ppSR1_D height=3\n"
                                       "        text ppSR1_T left=2 top=0 width=20 field=NUMERO\n");
    // Two lists filling the band to near its end (as the date reports).
    const QString two = QStringLiteral("    child ppSR1 left=0 top=4.5 width=197.3 height=3 pipeline=labels\n"
                                       "      detail ppSR1_D height=3\n"
                                       "        text ppSR1_T left=2 top=0 width=20 field=NUMERO\n"
                                       "    child ppSR2 left=0 top=8.5 width=197.3 height=3 pipeline=labels\n"
                                       "      detail ppSR2_D height=3\n"
                                       "        text ppSR2_T left=30 top=0 width=20 field=NUMERO\n");
    QTest::newRow("one hidden list") << one << false << 4.0;
    QTest::newRow("two hidden lists") << two << false << 4.0;
    // A list that shows keeps the space the design leaves under it: 5 + 3 + 4.
    QTest::newRow("one list shown") << one << true << 12.0;
}

void TestReportPagination::hiddenElementsGiveTheirSpaceBack()
{
    QFETCH(QString, lists);
    QFETCH(bool, shown);
    QFETCH(double, pitch);
    auto r = TemplateLoader::parse(QStringLiteral("report tst pipeline=main\n"
                                                  "  detail ppDetailBand1 height=12 dynamic\n"
                                                  "    box ppBox1 left=80 top=0 width=35 height=4 fill=rgb(255,255,128) border=false\n"
                                                  "    text ppCodigo left=0 top=0.3 width=12 height=2.9 field=CODIGO\n")
                                       + lists,
                                   QStringLiteral("inline.rpt"));
    r->detail->beforePrint = [&](PrintContext &ctx) {
        for (const char *name : {"ppSR1", "ppSR2"})
            if (Element *e = ctx.find(QLatin1String(name)))
                e->visible = shown;
    };
    MemoryPipeline p({QStringLiteral("CODIGO")});
    for (int i = 1; i <= 3; ++i)
        p.append({i});
    MemoryPipeline labels({QStringLiteral("NUMERO")}, {{7}});
    r->setPipeline(QStringLiteral("main"), &p);
    r->setPipeline(QStringLiteral("labels"), &labels);
    auto m = generate(*r);
    const double first = findText(*m, QStringLiteral("1"))->rect.top();
    QCOMPARE(findText(*m, QStringLiteral("2"))->rect.top() - first, pitch);
    QCOMPARE(findText(*m, QStringLiteral("3"))->rect.top() - first, 2 * pitch);
    if (!shown) {
        // The yellow boxes of the rows touch: no white stripe between them.
        const Page page = m->pages[0];
        QCOMPARE(page.boxes.size(), size_t(3));
        for (size_t i = 1; i < page.boxes.size(); ++i)
            QCOMPARE(page.boxes[i].rect.top(), page.boxes[i - 1].rect.bottom());
    }
}

void TestReportPagination::outlineNamesGroupsAsTheirHeaders()
{
    auto r = parse(R"(
report tst pipeline=main
  group grpLinha field=SEQUENCIAL_LINHA
    header ppGroupHeaderBand1 height=8
      label ppLabel7 left=4.8 top=1 caption="Linha" size=10 bold
      text ppDBText1 left=16.4 top=1 width=180 field=DESCRICAO_LINHA size=10 bold
      label ppColuna left=20 top=5 caption="Qtde Caixas" size=8
  group grpProduto field=CODIGO_PRODUTO
    header ppGroupHeaderBand2 height=0
  detail ppDetailBand1 height=4
    text ppDBText2 left=20 top=0 width=30 field=CODIGO_PRODUTO
)");
    MemoryPipeline p({QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("CODIGO_PRODUTO")});
    // The raw sequence numbers are not the line codes the header shows.
    p.append({6, QStringLiteral("1 TRASEIRO"), 1001});
    p.append({6, QStringLiteral("1 TRASEIRO"), 1002});
    p.append({7, QStringLiteral("2 DIANTEIRO"), 2001});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QStringList top;
    for (const OutlineNode &n : m->outline.children)
        if (!n.isPage)
            top << n.text;
    // The column captions under the group's line are not part of its name.
    QCOMPARE(top, (QStringList{"Linha 1 TRASEIRO", "Linha 2 DIANTEIRO"}));
    // A group whose header prints nothing is named by its value.
    QStringList inner;
    for (const OutlineNode &n : m->outline.children)
        for (const OutlineNode &c : n.children)
            if (!c.isPage)
                inner << c.text;
    QCOMPARE(inner, (QStringList{"1001", "1002", "2001"}));
}

void TestReportPagination::eachPageOnceUnderTheGroupItBeginsIn_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QStringList>("rows");   // group values: "A" (one level) or "F1/G1" (two)
    QTest::addColumn<QString>("outline");
    const auto rows = [](std::initializer_list<std::pair<const char *, int>> groups) {
        QStringList out;
        for (const auto &[key, count] : groups)
            for (int i = 0; i < count; ++i)
                out << QString::fromLatin1(key);
        return out;
    };
    // 40 rows: A's rows go on over page 2.
    QTest::newRow("a group goes on over the next page")
        << QByteArray(kGroupTemplate) << rows({{"A", 40}, {"B", 2}}) << "A[Página 1, Página 2], B";
    // 25 rows and A's footer leave 9.3 mm, too little for B's header and first row:
    // B begins page 2, which is then B's, not a page between the groups.
    QTest::newRow("a group begins the next page")
        << QByteArray(kGroupTemplate) << rows({{"A", 25}, {"B", 2}}) << "A[Página 1], B[Página 2]";
    // 26 rows leave 4.3 mm: page 2 begins with A's footer and is A's; B begins on it too.
    QTest::newRow("a footer begins the next page")
        << QByteArray(kGroupTemplate) << rows({{"A", 26}, {"B", 2}}) << "A[Página 1, Página 2], B";
    // 24 rows under two headers leave 9.3 mm: F2 and G2 begin page 2, which is the inner one's.
    QTest::newRow("two headers begin the next page")
        << QByteArray(kFamilyTemplate) << rows({{"F1/G1", 24}, {"F2/G2", 2}}) << "Família: F1[Grupo: G1[Página 1]], Família: F2[Grupo: G2[Página 2]]";
    // G2 does not fit under G1 and is kept together: it moves, and page 2 is G2's.
    QTest::newRow("a kept group moves to the next page")
        << QByteArray(kFamilyTemplate) << rows({{"F1/G1", 20}, {"F1/G2", 10}}) << "Família: F1[Grupo: G1[Página 1], Grupo: G2[Página 2]]";
}

void TestReportPagination::eachPageOnceUnderTheGroupItBeginsIn()
{
    QFETCH(QByteArray, layout);
    QFETCH(QStringList, rows);
    QFETCH(QString, outline);
    auto r = parse(layout.constData());
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("FAMILIA"), QStringLiteral("GRUPO"), QStringLiteral("CODIGO"),
                      QStringLiteral("PESO")});
    int code = 1;
    for (const QString &key : rows)
        p.append({key, key.section(u'/', 0, 0), key.section(u'/', 1, 1), code++, 1.0});
    r->setPipeline(QStringLiteral("main"), &p);
    const auto m = generate(*r);
    QCOMPARE(m->pageCount(), 2);
    QCOMPARE(outlineOf(m->outline), outline);
}

void TestReportPagination::generatesALittleAtATime()
{
    auto r = parse(kGroupTemplate);
    MemoryPipeline p = groupRows({{"A", 60}, {"B", 60}});
    r->setPipeline(QStringLiteral("main"), &p);
    const auto whole = generate(*r);
    QCOMPARE(whole->pageCount(), 5);

    ReportGenerator g(*r);
    g.setLocale(kPtBr);
    g.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    const std::shared_ptr<PageModel> m = g.start();
    QCOMPARE(m->pageCount(), 0);
    // A row a call: the first page comes before the report is whole, its count not known yet.
    while (m->pageCount() == 0)
        QVERIFY(g.advance(0));
    QVERIFY(!g.finished());
    QVERIFY(!m->isComplete());
    QVERIFY(m->pageTexts(0).contains(QStringLiteral("Página 1 de ?")));
    int calls = 0;
    double progress = g.progress();
    QVERIFY(progress > 0 && progress < 0.5);   // a page of five
    while (g.advance(0)) {
        ++calls;
        QVERIFY(g.progress() >= progress);
        progress = g.progress();
    }
    QCOMPARE(g.progress(), 1.0);
    QVERIFY(calls > 10);
    QVERIFY(g.finished());
    QVERIFY(m->isComplete());
    QCOMPARE(m->pageCount(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m->pageTexts(i), whole->pageTexts(i));
    QVERIFY(m->pageTexts(0).contains(QStringLiteral("Página 1 de 5")));
    QVERIFY(!g.advance(0));
}

QTEST_MAIN(TestReportPagination)
#include "tst_report_pagination.moc"
