#include "platform/report/DataPipeline.h"
#include "platform/report/Format.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"

#include <QtTest>
#include <optional>

using namespace report;

namespace
{
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
constexpr double kMargin = 6.35;

std::unique_ptr<Report> parse(const char *text) { return TemplateLoader::parse(QString::fromUtf8(text), QStringLiteral("inline.rpt")); }

std::unique_ptr<PageModel> generate(Report &r)
{
    ReportGenerator g(r);
    g.setLocale(kPtBr);
    g.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    return g.generate();
}

// Texts printed at a given left edge (relative to the printable area), in print order, with their page.
QList<QPair<int, QString>> column(const PageModel &m, double left)
{
    QList<QPair<int, QString>> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const TextItem &t : m.pages[size_t(p)].texts)
            if (qAbs(t.rect.left() - (kMargin + left)) < 0.01)
                out.append({p, t.text});
    return out;
}

QStringList columnTexts(const PageModel &m, double left)
{
    QStringList out;
    for (const auto &[p, t] : column(m, left))
        out << t;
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

int pageOf(const PageModel &m, const QString &text, int nth = 0)
{
    int p = -1;
    findText(m, text, &p, nth);
    return p;
}

// One group on LINHA with a 10 mm detail: 26 rows of a group fill a page body exactly
// but for its footer (header 10 + group header 5 + 26 x 10 leaves 4.3 mm).
const char *kGroupTemplate = R"(
report tst pipeline=main blankWhenZero=true
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  group grpLinha field=LINHA
    header ppGroupHeaderBand1 height=5
      text ppDBText1 left=4 top=0 width=50 field=LINHA
    footer ppGroupFooterBand1 height=5
      total ppDBCalc1 left=100 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right reset=grpLinha
      total ppDBCalc2 left=130 top=0 width=20 kind=count reset=grpLinha format="#,0"
  detail ppDetailBand1 height=10
    text ppDBText2 left=60 top=0 width=20 field=CODIGO
    text ppDBText3 left=100 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right
  summary ppSummaryBand1 height=5
    total ppDBCalc3 left=100 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
    sysvar ppSystemVariable2 left=120 top=0 width=10 kind=pageNumber
)";

MemoryPipeline groupRows(const QList<QPair<QString, int>> &groups, double peso = 1.0)
{
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("CODIGO"), QStringLiteral("PESO")});
    int code = 1;
    for (const auto &[name, count] : groups)
        for (int i = 0; i < count; ++i)
            p.append({name, code++, peso});
    return p;
}
}

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void numberFormats_data();
    void numberFormats();
    void dateFormats_data();
    void dateFormats();
    void controlCharacters_data();
    void controlCharacters();
    void groupTotalsResetAndOneRowGroupPrintsFooter();
    void keepTogether_data();
    void keepTogether();
    void pageNumberRestartsPerGroup();
    void groupFooterAtTopOfPageWithoutHeader();
    void suppressRepeatedValues_data();
    void suppressRepeatedValues();
    void blankWhenZeroWithException();
    void childReportFourColumnsAndSecondMovesDown();
    void childReportContinuesOnNextPageWithColumnHeaders();
    void invisibleListsLeaveOneLineRows();
    void childFieldsKnownOnlyWhenOpened();
    void dynamicDetailMovesToNextPage();
    void headerGrowsWithMemo();
    void handlersFindElementsAndReadRow();
    void breakOnPrintedValue();
    void loadsTemplateFromResources();
    void brokenTemplates_data();
    void brokenTemplates();
    void unknownFieldIsReported();
};

void TestReportEngine::numberFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // Weights: three decimals, '.' between thousands, ',' before decimals in pt-BR.
    QTest::newRow("weight thousands") << 1234.5 << "#,0.000;-#,0.000" << "1.234,500";
    QTest::newRow("weight negative") << -1234.5 << "#,0.000;-#,0.000" << "-1.234,500";
    QTest::newRow("weight millions") << 1234567.891 << "#,0.000;-#,0.000" << "1.234.567,891";
    QTest::newRow("count") << 1234.0 << "#,0;-#,0" << "1.234";
    QTest::newRow("count rounds half up") << 2.5 << "#,0;-#,0" << "3";
    QTest::newRow("average two decimals") << 12.345 << "#,0.00;-#,0.00" << "12,35";
    QTest::newRow("average one decimal") << 12.35 << "#,0.0;-#,0.0" << "12,4";
    QTest::newRow("zero one decimal") << 0.0 << "#,0.0;-#,0.0" << "0,0";
    QTest::newRow("small below thousand") << 999.0 << "#,0;-#,0" << "999";
    // A negative that rounds to zero is not printed as "-0,000".
    QTest::newRow("negative rounding to zero") << -0.0001 << "#,0.000;-#,0.000" << "0,000";
    QTest::newRow("no mask whole") << 42.0 << "" << "42";
    QTest::newRow("no mask fraction") << 2.5 << "" << "2,5";
}

void TestReportEngine::numberFormats()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(format::number(value, mask, kPtBr), expected);
}

void TestReportEngine::dateFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // 45356 days after 1899-12-30 is 2024-03-05; the fraction is the time of day.
    QTest::newRow("day count") << QVariant(45356.0) << "dd/mm/yyyy" << "05/03/2024";
    QTest::newRow("day count with time, minutes after hour") << QVariant(45356.0 + (14 * 60 + 7) / 1440.0) << "dd/mm/yyyy hh:nn" << "05/03/2024 14:07";
    QTest::newRow("mm after hh is minutes") << QVariant(45356.0 + (14 * 60 + 7) / 1440.0) << "dd/mm/yyyy hh:mm" << "05/03/2024 14:07";
    QTest::newRow("QDate") << QVariant(QDate(2023, 12, 31)) << "dd/mm/yyyy" << "31/12/2023";
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2023, 1, 2), QTime(8, 5))) << "dd/mm/yyyy hh:nn" << "02/01/2023 08:05";
    QTest::newRow("default form date") << QVariant(QDate(2024, 3, 5)) << "" << "05/03/2024";
}

void TestReportEngine::dateFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    Report r;
    Element e(ElementKind::DataText, QStringLiteral("ppDBText1"));
    e.format = mask;
    e.dataType = DataType::Date;
    QCOMPARE(ReportGenerator(r).displayText(e, value), expected);
}

// Control characters leave a text but for those the caller keeps (the page
// keeps NEL to print it as a blank, a CSV cell does not); a text without any
// to drop comes back as it was, not as a copy.
void TestReportEngine::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("expected");
    const QString nel(QChar(0x85));
    QTest::newRow("none") << "FIGADO BOVINO" << "\t\n\r" << "FIGADO BOVINO";
    QTest::newRow("bell and escape") << "\aFIGADO\x1b BOVINO\x7f" << "\t\n\r" << "FIGADO BOVINO";
    QTest::newRow("tab and line breaks kept") << "A\tB\r\nC" << "\t\n\r" << "A\tB\r\nC";
    QTest::newRow("NEL kept") << "A" + nel + "B\x01" << "\t\n\r" + nel << "A" + nel + "B";
    QTest::newRow("NEL dropped") << "A" + nel + "B" << "\t\n\r" << "AB";
    QTest::newRow("only controls") << "\x01\x02" << "" << "";
}

void TestReportEngine::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, expected);
    const QString out = format::withoutControls(text, kept);
    QCOMPARE(out, expected);
    QCOMPARE(out.isSharedWith(text), out == text);
}

void TestReportEngine::groupTotalsResetAndOneRowGroupPrintsFooter()
{
    auto r = parse(kGroupTemplate);
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("CODIGO"), QStringLiteral("PESO")});
    p.append({QStringLiteral("A"), 1, 1.5});
    p.append({QStringLiteral("A"), 2, 2.25});
    p.append({QStringLiteral("A"), 3, 1000.0});
    p.append({QStringLiteral("B"), 4, 7.0});   // a group of one row
    p.append({QStringLiteral("C"), 5, -2.0});
    p.append({QStringLiteral("C"), 6, 0.0});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 1);
    // Weight column: detail values, then each group's footer; the zero detail prints blank.
    QCOMPARE(columnTexts(*m, 100), (QStringList{"1,500", "2,250", "1.000,000", "1.003,750", "7,000", "7,000", "-2,000",
                                               "-2,000", "1.008,750"}));
    // Counts reset per group (the zero weight still counts as a row).
    QCOMPARE(columnTexts(*m, 130), (QStringList{"3", "1", "2"}));
    QCOMPARE(columnTexts(*m, 4), (QStringList{"A", "B", "C"}));
}

void TestReportEngine::keepTogether_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("pageOfB");
    // A ends 210 mm into a 269.3 mm body; B needs 110 mm: kept together it moves to page 2.
    QTest::newRow("kept together") << true << 1;
    QTest::newRow("not kept") << false << 0;
}

void TestReportEngine::keepTogether()
{
    QFETCH(bool, keep);
    QFETCH(int, pageOfB);
    auto r = parse(kGroupTemplate);
    r->group(QStringLiteral("grpLinha"))->keepTogether = keep;
    int detailPrints = 0;
    r->detail->beforePrint = [&](PrintContext &) { ++detailPrints; };
    // C is taller than a page: it starts after B and is split, never moved forever.
    MemoryPipeline p = groupRows({{"A", 20}, {"B", 10}, {"C", 40}});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(pageOf(*m, "B"), pageOfB);
    QCOMPARE(pageOf(*m, "C"), 1);
    QVERIFY(pageOf(*m, "70") > pageOf(*m, "C"));   // split over pages
    // Moving B leaves totals right: group sums reset, grand total over all rows once.
    QCOMPARE(columnTexts(*m, 130), (QStringList{"20", "10", "40"}));
    QCOMPARE(columnTexts(*m, 100).last(), QStringLiteral("70,000"));
    // The rows moved with B were printed again, once more each at most.
    QVERIFY(detailPrints >= 70 && detailPrints <= 80);
    // Every row printed exactly once in the final pages.
    QCOMPARE(columnTexts(*m, 60).size(), 70);
}

void TestReportEngine::pageNumberRestartsPerGroup()
{
    auto r = parse(kGroupTemplate);
    r->group(QStringLiteral("grpLinha"))->resetPageNumber = true;
    MemoryPipeline p = groupRows({{"X", 40}, {"Y", 5}, {"Z", 60}});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    // X: 2 pages, Y: 1 page, Z: 3 pages (26 rows a page); each group opens on page 1.
    QCOMPARE(columnTexts(*m, 150), (QStringList{"Página 1 de 2", "Página 2 de 2", "Página 1 de 1", "Página 1 de 3",
                                               "Página 2 de 3", "Página 3 de 3"}));
    QCOMPARE(columnTexts(*m, 120), (QStringList{"1", "2", "1", "1", "2", "3"}));
    QCOMPARE(pageOf(*m, "Y"), 2);
    QCOMPARE(pageOf(*m, "Z"), 3);
}

void TestReportEngine::groupFooterAtTopOfPageWithoutHeader()
{
    auto r = parse(kGroupTemplate);
    // 26 rows leave 4.3 mm for a 5 mm footer: the footer goes to the top of page 2.
    MemoryPipeline p = groupRows({{"A", 26}, {"B", 1}});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 2);
    const auto totals = column(*m, 130);
    QCOMPARE(totals.first(), (QPair<int, QString>(1, "26")));
    const auto footer = findText(*m, "26,000");
    QVERIFY(footer);
    QCOMPARE(footer->rect.top(), kMargin + 10.0);   // right under the page header
    // The header of A is not repeated on page 2; B follows the footer.
    QCOMPARE(column(*m, 4), (QList<QPair<int, QString>>{{0, "A"}, {1, "B"}}));
}

void TestReportEngine::suppressRepeatedValues_data()
{
    QTest::addColumn<QString>("resetGroup");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("restart per group") << "grpLinha" << QStringList{"10", "", "11", "11", ""};
    QTest::newRow("over the whole report") << "" << QStringList{"10", "", "11", "", ""};
}

void TestReportEngine::suppressRepeatedValues()
{
    QFETCH(QString, resetGroup);
    QFETCH(QStringList, codes);
    auto r = parse(kGroupTemplate);
    Element *e = r->element(QStringLiteral("ppDBText2"));
    e->suppressRepeated = true;
    e->suppressResetGroup = resetGroup;
    e->background = QColor(Qt::white);   // so that a blank value still leaves a trace
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("CODIGO"), QStringLiteral("PESO")});
    for (auto [l, c] : {std::pair{"A", 10}, {"A", 10}, {"A", 11}, {"B", 11}, {"B", 11}})
        p.append({QString::fromLatin1(l), c, 1.0});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QStringList printed;
    const Page &page = m->pages[0];
    int rowIndex = 0;
    for (const BoxItem &b : page.boxes) {
        QString text;
        for (const TextItem &t : page.texts)
            if (t.rect.topLeft() == b.rect.topLeft())
                text = t.text;
        printed << text;
        ++rowIndex;
    }
    QCOMPARE(printed, codes);
}

void TestReportEngine::blankWhenZeroWithException()
{
    auto r = parse(R"(
report tst pipeline=main blankWhenZero=true
  detail ppDetailBand1 height=4
    text ppPeso left=0 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right
    text ppDias left=30 top=0 width=20 field=DIAS format="#,0;-#,0" blankWhenZero=false
    text ppData left=60 top=0 width=20 field=DATA type=date format="dd/mm/yyyy"
)");
    MemoryPipeline p({QStringLiteral("PESO"), QStringLiteral("DIAS"), QStringLiteral("DATA")});
    p.append({0.0, 0, 0.0});
    p.append({-3.5, 12, 45356.0});
    p.append({QVariant(), QVariant(), QVariant()});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(columnTexts(*m, 0), QStringList{"-3,500"});
    QCOMPARE(columnTexts(*m, 30), (QStringList{"0", "12"}));   // the exception prints zero
    QCOMPARE(columnTexts(*m, 60), QStringList{"05/03/2024"});
}

namespace
{
const char *kChildTemplate = R"(
report tst pipeline=main
  detail ppDetailBand1 height=12 dynamic
    text ppDBText1 left=0 top=0 width=20 height=3 field=CODIGO
    child ppSRL left=0 top=5 width=197.3 height=3 pipeline=first columns=4 columnLefts="0 49.324 98.649 147.973"
      title ppTitleBand1 height=3.5
        label ppLblEtiquetas left=0 top=0 caption="Etiquetas" size=7 bold
      columnHeader ppColumnHeaderBand1 height=3
        label ppLabelCab left=23.5 top=0 caption="Etiqueta" size=7
      detail ppDetailBand2 height=3
        text ppDBText2 left=23.5 top=0 width=24.6 field=NUMERO_CAIXA size=7
    child ppSubReportEnderecadas left=0 top=9 width=197.3 height=3 pipeline=second columns=4 columnLefts="0 49.324 98.649 147.973"
      title ppTitleBand2 height=3.5
        label ppLblEnderecadas left=0 top=0 caption="Endereçadas" size=7 bold
      detail ppDetailBand3 height=3
        text ppDBText3 left=30 top=0 width=15 field=NUMERO_CAIXA size=7
)";

// A child pipeline whose rows depend on the main row, as a detail query reopened per row.
class PerRowPipeline : public DataPipeline
{
public:
    std::function<int()> count;
    int base = 0;
    QStringList fieldNames() const override { return {QStringLiteral("NUMERO_CAIXA")}; }
    void rewind() override { m_n = count(); m_i = 0; }
    bool next(QVariantList &row) override
    {
        if (m_i >= m_n)
            return false;
        row = {base + ++m_i};
        return true;
    }

private:
    int m_n = 0, m_i = 0;
};
}

void TestReportEngine::childReportFourColumnsAndSecondMovesDown()
{
    auto r = parse(kChildTemplate);
    MemoryPipeline main({QStringLiteral("CODIGO"), QStringLiteral("N1"), QStringLiteral("N2")});
    main.append({1, 6, 2});   // six labels: two lines of four columns
    main.append({2, 1, 1});   // one label: one line
    int current = 0;
    r->detail->beforePrint = [&](PrintContext &ctx) { current = ctx.value(QStringLiteral("CODIGO")).toInt(); };
    PerRowPipeline first, second;
    first.count = [&] { return current == 1 ? 6 : 1; };
    second.count = [&] { return current == 1 ? 2 : 1; };
    first.base = 100;
    second.base = 900;
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("first"), &first);
    r->setPipeline(QStringLiteral("second"), &second);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 1);

    const double top = kMargin;   // no page header
    const double lefts[4] = {0, 49.324, 98.649, 147.973};
    // Labels 101..106 fill left to right, then down, under a title (3.5) and column headers (3).
    for (int i = 0; i < 6; ++i) {
        const auto t = findText(*m, QString::number(101 + i));
        QVERIFY2(t, qPrintable(QString::number(101 + i)));
        QCOMPARE(t->rect.left(), kMargin + lefts[i % 4] + 23.5);
        QCOMPARE(t->rect.top(), top + 5 + 3.5 + 3 + (i / 4) * 3.0);
    }
    // Column headers print at the top of every column in use: four over the
    // six labels of row 1, one over the single label of row 2.
    int headers = 0;
    while (findText(*m, "Etiqueta", nullptr, headers))
        ++headers;
    QCOMPARE(headers, 5);
    QCOMPARE(findText(*m, "Etiqueta", nullptr, 4)->rect.left(), kMargin + 23.5);
    // The first list ends at 5 + 3.5 + 3 + 2 lines x 3 = 17.5; the second keeps its 1 mm gap.
    const auto second1 = findText(*m, "Endereçadas");
    QVERIFY(second1);
    QCOMPARE(second1->rect.top(), top + 17.5 + 1.0);
    QCOMPARE(findText(*m, "901")->rect.top(), top + 18.5 + 3.5);
    // Row 2: one line in the first list; the second list stands at its design place.
    const auto code2 = findText(*m, "2");
    QVERIFY(code2);
    const double row2 = code2->rect.top();
    QCOMPARE(row2, top + 18.5 + 3.5 + 3.0);   // after the second list of row 1 (band trailing gap 0)
    QCOMPARE(findText(*m, "Endereçadas", nullptr, 1)->rect.top(), row2 + 5 + 3.5 + 3 + 3 + 1);
}

void TestReportEngine::childReportContinuesOnNextPageWithColumnHeaders()
{
    auto r = parse(kChildTemplate);
    r->element(QStringLiteral("ppSubReportEnderecadas"))->visible = false;
    MemoryPipeline main({QStringLiteral("CODIGO")});
    main.append({1});
    PerRowPipeline first, second;
    first.count = [] { return 400; };   // 100 lines of 3 mm: more than a page
    second.count = [] { return 0; };
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("first"), &first);
    r->setPipeline(QStringLiteral("second"), &second);
    auto m = generate(*r);
    QCOMPARE(m->pageCount(), 2);
    // Page 2 starts with the column headers, then goes on with the next line of labels.
    const Page &p2 = m->pages[1];
    QCOMPARE(p2.texts.front().text, QStringLiteral("Etiqueta"));
    QCOMPARE(p2.texts.front().rect.top(), kMargin);
    int page = -1;
    findText(*m, "400", &page);
    QCOMPARE(page, 1);
    for (const Page &pg : m->pages)
        for (const TextItem &t : pg.texts)
            QVERIFY2(t.rect.top() + 3 <= 297 - kMargin + 1e-6, qPrintable(t.text));
}

void TestReportEngine::invisibleListsLeaveOneLineRows()
{
    // The summary layout hides both lists: a dynamic detail shrinks to its own line.
    auto r = parse(kChildTemplate);
    int rows = 0;
    r->detail->beforePrint = [&](PrintContext &ctx) {
        ++rows;
        ctx.find(QStringLiteral("ppSRL"))->visible = false;
        ctx.find(QStringLiteral("ppSubReportEnderecadas"))->visible = false;
    };
    MemoryPipeline main({QStringLiteral("CODIGO")});
    for (int i = 1; i <= 3; ++i)
        main.append({i});
    PerRowPipeline first, second;
    first.count = [] { return 3; };
    second.count = [] { return 3; };
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("first"), &first);
    r->setPipeline(QStringLiteral("second"), &second);
    auto m = generate(*r);
    QCOMPARE(rows, 3);
    QCOMPARE(findText(*m, "2")->rect.top(), kMargin + 3.0);
    QCOMPARE(findText(*m, "3")->rect.top(), kMargin + 6.0);
    QVERIFY(!findText(*m, "Etiquetas"));
    QVERIFY(!findText(*m, "1"  "01"));
}

void TestReportEngine::childFieldsKnownOnlyWhenOpened()
{
    // A detail query is opened by the detail handler: before that it has no fields.
    class LateQuery : public MemoryPipeline
    {
    public:
        bool open = false;
        QStringList fieldNames() const override { return open ? MemoryPipeline::fieldNames() : QStringList(); }
    };
    auto r = parse(kChildTemplate);
    r->element(QStringLiteral("ppSubReportEnderecadas"))->visible = false;
    MemoryPipeline main({QStringLiteral("CODIGO")});
    main.append({1});
    LateQuery first, second;
    first.setFields({QStringLiteral("NUMERO_CAIXA")});
    first.append({QStringLiteral("777")});
    r->detail->beforePrint = [&](PrintContext &) { first.open = true; };
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("first"), &first);
    r->setPipeline(QStringLiteral("second"), &second);
    auto m = generate(*r);
    QVERIFY(findText(*m, "777"));
    // A field the opened query does not have is still reported.
    first.setFields({QStringLiteral("OUTRO")});
    first.open = false;
    QVERIFY_THROWS_EXCEPTION(ReportError, generate(*r));
}

void TestReportEngine::dynamicDetailMovesToNextPage()
{
    auto r = parse(R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  detail ppDetailBand1 height=4 dynamic
    text ppDBText1 left=0 top=0 width=20 height=3.5 field=CODIGO
    datamemo ppDBMemo1 left=30 top=0 width=60 height=3.5 field=OBS stretch
    line ppLine1 left=0 top=3.8 width=100 shiftRelativeTo=ppDBMemo1
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)");
    MemoryPipeline p({QStringLiteral("CODIGO"), QStringLiteral("OBS")});
    for (int i = 1; i <= 66; ++i)
        p.append({i, i == 62 ? QStringLiteral("linha\nlinha\nlinha\nlinha\nlinha\nlinha\nlinha\nlinha\nlinha\nlinha") : QStringLiteral("curta")});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    const double footerTop = 297 - kMargin - 5;
    // Row 62 (61 rows of 4 mm leave 25.3 mm) does not fit its ten lines and moves to the next page whole.
    int p61 = -1, p62 = -1;
    findText(*m, "61", &p61);
    const auto t62 = findText(*m, "62", &p62);
    QCOMPARE(p61, 0);
    QCOMPARE(p62, 1);
    QCOMPARE(t62->rect.top(), kMargin + 10);
    // Nothing of the body runs into the page footer.
    for (const Page &pg : m->pages)
        for (const TextItem &t : pg.texts)
            if (!t.text.startsWith(QStringLiteral("Página")))
                QVERIFY2(t.rect.top() + 2.5 <= footerTop, qPrintable(t.text));
    for (const LineItem &l : m->pages[0].lines)
        QVERIFY(l.p1.y() <= footerTop);
    // The band grew with the memo: row 63 starts after ten memo lines and the shifted line.
    const auto t63 = findText(*m, "63");
    QVERIFY(t63->rect.top() > t62->rect.top() + 10 * 2.5);
    QVERIFY(findText(*m, "Página 2 de 2"));
}

void TestReportEngine::headerGrowsWithMemo()
{
    auto r = TemplateLoader::load(QStringLiteral(":/tests/report/templates/grouped.rpt"));
    int headerPrints = 0;
    r->pageHeader->beforePrint = [&](PrintContext &ctx) {
        ++headerPrints;
        ctx.find(QStringLiteral("MemoSIF1"))->setLines({"1", "2", "3", "4"});
    };
    MemoryPipeline main({QStringLiteral("LINHA"), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("PESO"),
                         QStringLiteral("CAIXAS")});
    main.append({QStringLiteral("Bovinos"), 10, QStringLiteral("Picanha"), 12.5, 2});
    MemoryPipeline labels({QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")});
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("labels"), &labels);
    auto m = generate(*r);
    QCOMPARE(headerPrints, m->pageCount());
    // Four memo lines push the line under it and the body down by the memo's growth.
    const Page &pg = m->pages[0];
    const auto memo4 = findText(*m, "4");
    QVERIFY(memo4);
    double lineY = -1;
    for (const LineItem &l : pg.lines)
        if (l.p1.y() > memo4->rect.top())
            lineY = lineY < 0 ? l.p1.y() : std::min(lineY, l.p1.y());
    const double memoBottom = kMargin + 8.5 + 4 * (memo4->rect.top() - findText(*m, "3")->rect.top());
    QVERIFY(qAbs(lineY - (memoBottom + (11.8 - 11.9))) < 0.01);
    QCOMPARE(findText(*m, "Bovinos")->rect.top(), lineY - 11.8 + 12 + 0.5);
}

void TestReportEngine::handlersFindElementsAndReadRow()
{
    auto r = parse(kGroupTemplate);
    QStringList seen;
    r->detail->beforePrint = [&](PrintContext &ctx) {
        const int code = ctx.value(QStringLiteral("CODIGO")).toInt();
        seen << QString::number(code);
        // Hide the weight of even codes and move the code of odd ones.
        ctx.find(QStringLiteral("ppDBText3"))->visible = code % 2 == 1;
    };
    r->groups[0]->header->beforePrint = [&](PrintContext &ctx) {
        ctx.find(QStringLiteral("ppDBText1"))->left = ctx.value(QStringLiteral("LINHA")).toString() == "B" ? 10 : 4;
    };
    MemoryPipeline p = groupRows({{"A", 2}, {"B", 2}}, 3.0);
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(seen, (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(columnTexts(*m, 100), (QStringList{"3,000", "6,000", "3,000", "6,000", "12,000"}));
    QCOMPARE(columnTexts(*m, 10), QStringList{"B"});
    QCOMPARE(columnTexts(*m, 4), QStringList{"A"});
}

void TestReportEngine::breakOnPrintedValue()
{
    auto r = parse(R"(
report tst pipeline=main
  group grpDia breakOn=ppDBTextDia
    header ppGroupHeaderBand1 height=5
      text ppDBTextDia left=0 top=0 width=30 field=DATA format="dd/mm/yyyy"
    footer ppGroupFooterBand1 height=5
      total ppDBCalc1 left=50 top=0 width=20 kind=count reset=grpDia
  detail ppDetailBand1 height=4
    text ppDBText1 left=100 top=0 width=20 field=CODIGO
)");
    MemoryPipeline p({QStringLiteral("DATA"), QStringLiteral("CODIGO")});
    // Different times of the same day print the same date: one group.
    p.append({45356.25, 1});
    p.append({45356.75, 2});
    p.append({45357.5, 3});
    r->setPipeline(QStringLiteral("main"), &p);
    auto m = generate(*r);
    QCOMPARE(columnTexts(*m, 0), (QStringList{"05/03/2024", "06/03/2024"}));
    QCOMPARE(columnTexts(*m, 50), (QStringList{"2", "1"}));
}

void TestReportEngine::loadsTemplateFromResources()
{
    auto r = TemplateLoader::load(QStringLiteral(":/tests/report/templates/grouped.rpt"));
    QCOMPARE(r->name, QStringLiteral("tstGrouped"));
    QCOMPARE(r->page.printableWidth(), 197.3);
    QCOMPARE(r->groups.size(), size_t(1));
    Element *title = r->element(QStringLiteral("ppLabel1"));
    QVERIFY(title);
    QCOMPARE(title->caption, QStringLiteral("Estoque Físico de Teste (Sintético)"));
    QCOMPARE(title->font.size, 14.0);
    QVERIFY(title->font.bold);
    QCOMPARE(title->align, Align::Right);
    ChildReport *c = r->element(QStringLiteral("ppSRL"))->child();
    QVERIFY(c);
    QCOMPARE(c->columns, 4);
    QCOMPARE(c->columnLeft(3), 147.973);
    QCOMPARE(r->element(QStringLiteral("ppShape1"))->background, QColor(255, 255, 128));
    auto land = parse("report x pipeline=p paper=A4 orientation=landscape\n");
    QCOMPARE(land->page.printableWidth(), 284.3);
    auto carta = parse("report x pipeline=p paper=Carta\n");
    QCOMPARE(carta->page.printableWidth(), 203.2);
}

void TestReportEngine::brokenTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("message");
    QTest::newRow("misspelt attribute") << "bad_attribute.rpt" << 4 << "ppDBText2" << "unknown attribute 'lft' for 'text'";
    QTest::newRow("decimal comma in a position") << "bad_number.rpt" << 3 << "ppLabel1" << "'left' must be a number in millimetres or points, not \"1,5\"";
    QTest::newRow("element outside a band") << "bad_nesting.rpt" << 3 << "ppLabel7" << "element 'label' must be inside a band";
    // Blank lines count: the error is on line 4.
    QTest::newRow("unterminated quote") << "bad_quote.rpt" << 4 << "ppLabel9" << "unterminated quoted text for 'caption'";
    QTest::newRow("total resets on unknown group") << "bad_reset.rpt" << 4 << "ppDBCalc1" << "'reset' names group 'grpLinhaa', which the template does not declare";
    QTest::newRow("duplicate name") << "duplicate_name.rpt" << 4 << "ppDBText1" << "the name is already used on line 3";
    QTest::newRow("data text without field") << "missing_field.rpt" << 3 << "ppDBText1" << "'text' needs a 'field'";
}

void TestReportEngine::brokenTemplates()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, element);
    QFETCH(QString, message);
    const QString path = QStringLiteral(":/tests/report/templates/") + file;
    try {
        TemplateLoader::load(path);
        QFAIL("a broken template was accepted");
    } catch (const TemplateError &e) {
        QCOMPARE(e.file(), path);
        QCOMPARE(e.line(), line);
        QCOMPARE(e.element(), element);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.text(), QStringLiteral("%1:%2: element '%3': %4").arg(path).arg(line).arg(element, message));
    }
}

void TestReportEngine::unknownFieldIsReported()
{
    auto r = parse(kGroupTemplate);
    MemoryPipeline p({QStringLiteral("LINHA"), QStringLiteral("CODIGO")});   // no PESO
    r->setPipeline(QStringLiteral("main"), &p);
    try {
        generate(*r);
        QFAIL("a missing field was accepted");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(QLatin1String("'ppDBCalc1' names field 'PESO'")), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
