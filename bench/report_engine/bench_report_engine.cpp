// Generates a grouped stock report (subtotals, grand total, a four-column
// label list under every row) to PDF through the report engine, and draws the
// same report by hand with QPainter on QPdfWriter: the same texts, lines and
// boxes, formatted with the same masks, laid out with fixed row heights.
// Each measurement runs in a child process so that its peak memory is its own.
// Goals: peak memory at most 120 MB at 100,000 rows and under 400 MB at
// 1,000,000 rows; CPU at most 1.2 times direct drawing at both sizes.
//
//   bench_report_engine [rows...]          default: 100000 1000000
//   bench_report_engine --mode engine|direct --rows N --out FILE   (child)

#include "platform/report/DataPipeline.h"
#include "platform/report/Format.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TextMetrics.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace report;

namespace
{
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
// Used by makeRow to number the groups and by runDirect to place group headers and footers, so
// both drawings break at the same rows.
constexpr int kRowsPerGroup = 25;
// Must not exceed the four columns: runDirect reserves the height of one line of labels and does
// not move down for a second.
constexpr int kLabelsPerRow = 4;
// The order is shared by kQtyLeft, kQtyWidth, Row::q and fmt: three sets of boxes, quantity and
// weight, with the totals last. Moving one name means moving its place in all of them.
const char *kQtyFields[9] = {"CAIXAS_NAO_END", "QTDE_NAO_ENDERECADAS", "PESO_NAO_END", "CAIXAS_END", "QTDE_ENDERECADA",
                             "PESO_END", "CAIXAS", "QUANTIDADE", "PESO"};
// Millimetres from the left margin, as in the template; runDirect adds the margin itself.
const double kQtyLeft[9] = {85.3, 94.0, 103.1, 120.1, 128.1, 137.8, 155.3, 164.0, 173.3};
const double kQtyWidth[9] = {7.9, 8.6, 16.3, 7.4, 9.0, 16.4, 8.2, 9.0, 15.9};
// Must agree with columnLefts of the label list in the template.
const double kColumnLefts[4] = {0, 49.324, 98.649, 147.973};

// Every third column, 2, 5 and 8, is a weight and gets three decimals; the others are whole
// numbers.
QString fmt(int i) { return i % 3 == 2 ? QStringLiteral("#,0.000;-#,0.000") : QStringLiteral("#,0;-#,0"); }

// Puts the template together from fixed text and loops that add the nine quantity columns. Each
// loop's lines belong to the band opened last in the text before it, so the order of the pieces
// matters. Positions, sizes and heights are repeated by hand in runDirect: a change here needs the
// same change there, or the two no longer draw the same report.
QString buildTemplate()
{
    QString t = QStringLiteral(R"T(
report bench pipeline=main blankWhenZero=true
  pageHeader ppHeaderBand1 height=20
    label ppLabel1 left=68.8 top=2 width=127 caption="Estoque Físico por Linha de Produto (Analítico)" size=14 bold align=right
    line ppLine1 top=9 width=197.3
    box ppShape1 left=84.9 top=10 width=35.7 height=5 fill=rgb(255,255,128)
    box ppShape2 left=120.4 top=10 width=35.2 height=5
    box ppShape3 left=155.3 top=10 width=34.7 height=5 fill=rgb(255,255,128)
    label ppLabel2 left=90.2 top=11 caption="Não Endereçadas" bold
    label ppLabel3 left=128.3 top=11 caption="Endereçadas" bold
    label ppLabel4 left=167 top=11 caption="TOTAL" bold
    label ppLabel5 left=1.6 top=16 caption="Produto"
    label ppLabel6 left=13.5 top=16 caption="Descrição"
    line ppLine2 top=19.5 width=197.3
  group grpLinha field=SEQUENCIAL_LINHA
    header ppGroupHeaderBand1 height=8.2
      label ppLabel7 left=4.8 top=1 caption="Linha" size=10 bold
      text ppDBText1 left=16.4 top=1 width=180.4 field=DESCRICAO_LINHA size=10 bold
      line ppLine3 top=7.1 width=197.3
    footer ppGroupFooterBand1 height=6.35
      line ppLine4 top=0 width=197.3
)T");
    // Subtotals of the group footer; reset=grpLinha starts them again with each group. For i = 2
    // this writes ppDBCalcG2 at left=103.1, width=16.3, for PESO_NAO_END. The last arg call fills
    // %4 and %5 together.
    for (int i = 0; i < 9; ++i)
        t += QStringLiteral("      total ppDBCalcG%1 left=%2 top=0.5 width=%3 field=%4 format=\"%5\" align=right reset=grpLinha size=6 bold\n")
                 .arg(i).arg(kQtyLeft[i]).arg(kQtyWidth[i]).arg(QLatin1String(kQtyFields[i]), fmt(i));
    t += QStringLiteral(R"T(  detail ppDetailBand1 height=9 dynamic
    box ppShape4 left=85.5 top=0 width=34.7 height=4 fill=rgb(255,255,128) border=false
    box ppShape5 left=155.3 top=0 width=34.7 height=4 fill=rgb(255,255,128) border=false
    text ppDBText2 left=0 top=0.3 width=12.4 height=2.9 field=CODIGO_PRODUTO align=right size=6
    text ppDBText3 left=13.5 top=0.3 width=69.3 height=2.9 field=DESCRICAO_PRODUTO size=6
)T");
    for (int i = 0; i < 9; ++i)
        t += QStringLiteral("    text ppDBTextQ%1 left=%2 top=0.3 width=%3 height=2.9 field=%4 format=\"%5\" align=right size=6\n")
                 .arg(i).arg(kQtyLeft[i]).arg(kQtyWidth[i]).arg(QLatin1String(kQtyFields[i]), fmt(i));
    // The child list takes its rows from the second pipeline, labels, and starts 5 mm below the
    // top of the row; runDirect uses the same offset.
    t += QStringLiteral(R"T(    text ppDBTextM left=190.8 top=0.3 width=6.6 height=2.9 field=MEDIA format="#,0.00;-#,0.00" align=right size=6
    child ppSRL left=0 top=5 width=197.3 height=4 pipeline=labels columns=4 columnLefts="0 49.324 98.649 147.973"
      title ppTitleBand1 height=3.2
        label ppLblEtiquetas left=0 top=0 caption="Etiquetas" size=7 bold
      columnHeader ppColumnHeaderBand1 height=3
        label ppLabel8 left=2.4 top=0 caption="Produção" size=7
        label ppLabel9 left=23.5 top=0 caption="Etiqueta" size=7
      detail ppDetailBand2 height=3
        text ppDBText4 left=2.4 top=0 width=17.2 field=DATA_PRODUCAO format="dd/mm/yyyy" size=7
        label ppLabel10 left=20.9 top=0 width=2 caption="-" align=center size=8
        text ppDBText5 left=23.5 top=0 width=24.6 field=NUMERO_CAIXA size=7
  summary ppSummaryBand1 height=4.8
    line ppLine5 top=0 width=197.3
)T");
    // The same nine columns without a reset, so these run over the whole report.
    for (int i = 0; i < 9; ++i)
        t += QStringLiteral("    total ppDBCalcS%1 left=%2 top=0.8 width=%3 field=%4 format=\"%5\" align=right size=6 bold\n")
                 .arg(i).arg(kQtyLeft[i]).arg(kQtyWidth[i]).arg(QLatin1String(kQtyFields[i]), fmt(i));
    t += QStringLiteral(R"T(    line ppLine6 top=4.5 width=197.3
  pageFooter ppFooterBand1 height=4.8
    line ppLine7 top=0 width=197.3
    label ppLabel11 left=2.4 top=0.8 caption="KELTRANO Software"
    label ppLabel12 left=133.6 top=0.8 caption="Emissão"
    sysvar ppSystemVariable1 left=145.5 top=0.8 width=22 kind=datetime format="dd/mm/yyyy hh:nn"
    sysvar ppSystemVariable2 left=167.8 top=0.8 width=29.5 kind=pageNofM align=right
)T");
    return t;
}

// Deterministic rows: quantities from the row number.
struct Row
{
    int linha;
    int codigo;
    // In the order of kQtyFields.
    double q[9];
    double media;
};

// Depends on nothing but the row number, so both drawings get equal data without storing it. Row 7
// has group 0, code 1007, q[6] = 97 % 40 = 17, q[8] = 347 / 7 = 49.57 and so media 2.92. The
// products stay within int up to about 58 million rows.
Row makeRow(int i)
{
    Row r;
    r.linha = i / kRowsPerGroup;
    r.codigo = 1000 + i;
    for (int k = 0; k < 9; ++k)
        r.q[k] = (k % 3 == 2) ? ((i * 37 + k * 11) % 5000) / 7.0 : (i * 13 + k) % 40;
    r.q[0] = (i % 5 == 0) ? 0 : r.q[0];   // some blanks
    // q[6] does become zero, first at row 18 (240 % 40); media is then 0 and is left blank.
    r.media = r.q[6] ? r.q[8] / r.q[6] : 0;
    return r;
}

// Makes each row when it is asked for, so the input itself takes no memory worth counting. The
// values in next() must follow the order of fieldNames(), as nothing but position ties them
// together.
class RowPipeline : public DataPipeline
{
public:
    explicit RowPipeline(int n) : m_n(n) {}
    QStringList fieldNames() const override
    {
        QStringList f{QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("CODIGO_PRODUTO"),
                      QStringLiteral("DESCRICAO_PRODUTO")};
        for (const char *q : kQtyFields)
            f << QLatin1String(q);
        f << QStringLiteral("MEDIA");
        return f;
    }
    void rewind() override { m_i = 0; }
    bool next(QVariantList &row) override
    {
        if (m_i >= m_n)
            return false;
        const Row r = makeRow(m_i++);
        row.clear();
        row << r.linha << QStringLiteral("Linha %1").arg(r.linha) << r.codigo << QStringLiteral("Produto %1 de teste").arg(r.codigo);
        for (double v : r.q)
            row << v;
        row << r.media;
        // Tells LabelPipeline which row its labels belong to.
        current = r.codigo;
        return true;
    }
    // Code of the row handed out last. A row's labels must be read before the next row is fetched,
    // or they carry the wrong numbers.
    int current = 0;

private:
    int m_n, m_i = 0;
};

// Gives four labels for the row the main pipeline is on. It keeps a reference to that pipeline,
// which must therefore outlive it.
class LabelPipeline : public DataPipeline
{
public:
    explicit LabelPipeline(const RowPipeline &main) : m_main(main) {}
    QStringList fieldNames() const override { return {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")}; }
    // Needed before each row's list: m_i stays at 4 after the last label, and next() would go on
    // returning false.
    void rewind() override { m_i = 0; }
    bool next(QVariantList &row) override
    {
        if (m_i >= kLabelsPerRow)
            return false;
        // Label numbers come from the row's code: 1007 gives 10070 to 10073. runDirect computes
        // the same numbers and dates.
        row = {45356.0 + m_i, m_main.current * 10 + m_i};
        ++m_i;
        return true;
    }

private:
    const RowPipeline &m_main;
    int m_i = 0;
};

// User plus system time of the whole process, all threads included.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// High-water mark of resident memory, in kilobytes on Linux. It does not go down when memory is
// freed.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Builds the whole page model first and then writes the PDF from it, timing the two steps apart.
// Parsing the template is left out of the measured time. If the PDF cannot be written it returns 2
// without printing figures.
int runEngine(int rows, const QString &out)
{
    auto report = TemplateLoader::parse(buildTemplate(), QStringLiteral("bench.rpt"));
    RowPipeline main(rows);
    LabelPipeline labels(main);
    report->setPipeline(QStringLiteral("main"), &main);
    report->setPipeline(QStringLiteral("labels"), &labels);
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    ReportGenerator g(*report);
    g.setLocale(kPtBr);
    auto model = g.generate();
    const qint64 genMs = t.elapsed();
    if (!PageRenderer::writePdf(*model, out))
        return 2;
    const qint64 totalMs = t.elapsed();
    const double cpu = cpuMs() - cpu0;
    // Read before the loop below, so that counting texts and lines adds nothing to the figures.
    const long peak = peakKb();
    size_t texts = 0, lines = 0;
    for (const Page &p : model->pages) {
        texts += p.texts.size();
        lines += p.lines.size();
    }
    // parseLine reads these key=value words and main looks them up by name, so a renamed key must
    // be renamed there too.
    std::printf("engine pages=%d ms=%lld cpu_ms=%.0f gen_ms=%lld texts=%zu lines=%zu peak_kb=%ld stored_kb=%lld\n", model->pageCount(),
                (long long)totalMs, cpu, (long long)genMs, texts, lines, peak, (long long)(model->storedBytes() / 1024));
    return 0;
}

// The same report drawn by hand, streaming, with fixed heights.
int runDirect(int rows, const QString &out)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    QPdfWriter w(out);
    w.setResolution(1200);
    // No page margins: the drawing code adds its own margin m to every position.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p(&w);
    // Dots per millimetre, about 47.24. Everything below is laid out in millimetres and multiplied
    // by s only when drawn.
    const double s = 1200 / 25.4;
    // Comes down to 1200 / logicalDpiY: 1 when the writer's logical resolution is 1200, otherwise
    // the factor that keeps the letters at their size on paper.
    const double fontScale = s * 25.4 / w.logicalDpiY();
    auto font = [&](double pt, bool bold) {
        QFont f = TextMetrics::qfont(FontSpec{QStringLiteral("Arial"), pt, bold, false, false, Qt::black});
        f.setPointSizeF(pt * fontScale);
        return f;
    };
    // text() tells fonts apart by address, so each must be one object that lives as long as the
    // drawing; a temporary could be taken for another font.
    const QFont f6 = font(6, false), f6b = font(6, true), f7 = font(7, false), f7b = font(7, true), f8 = font(8, false),
                f8b = font(8, true), f10b = font(10, true), f14b = font(14, true);
    // Page margin in millimetres: 210 - 2 * 6.35 leaves the 197.3 that the full-width lines use.
    const double m = 6.35;
    // 0.75 point, which is 12.5 dots at this resolution.
    const QPen pen(Qt::black, 0.75 / 72 * 25.4 * s, Qt::SolidLine, Qt::FlatCap);
    const QColor yellow(255, 255, 128);
    // Metrics are made once per font, as building them for every text would weigh on the time
    // measured.
    std::vector<std::pair<const QFont *, QFontMetricsF>> metrics;
    const QFont *current = nullptr;
    // x counts from the left margin, but y from the top of the paper, so callers add m to y
    // themselves where needed. The width matters only for right alignment: the first quantity
    // column ends at 6.35 + 85.3 + 7.9 = 99.55 mm, and the text starts its own length before that.
    // Nothing is clipped.
    auto text = [&](const QFont &f, double x, double y, double wmm, const QString &s2, bool right) {
        if (current != &f) {
            p.setFont(f);
            current = &f;
        }
        const QFontMetricsF *found = nullptr;
        for (const auto &[font, m] : metrics)
            if (font == &f)
                found = &m;
        if (!found) {
            metrics.emplace_back(&f, QFontMetricsF(f, &w));
            // Taken after emplace_back, which may move the elements; the pointer is not kept
            // beyond this call.
            found = &metrics.back().second;
        }
        const QFontMetricsF &fm = *found;
        double px = (m + x) * s;
        if (right)
            px = (m + x + wmm) * s - fm.horizontalAdvance(s2);
        // drawText wants the baseline, so the ascent is added to the top edge.
        p.drawText(QPointF(px, (y)*s + fm.ascent()), s2);
    };
    auto line = [&](double y) {
        p.setPen(pen);
        // Makes the next text set its font again.
        current = nullptr;
        p.drawLine(QPointF(m * s, y * s), QPointF((m + 197.3) * s, y * s));
    };
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    int pages = 0;
    // Page count first (fixed heights make it computable), as "page N of M" needs it.
    const double body0 = m + 20, bodyEnd = 297 - m - 4.8;
    // 14.2 mm. The body offers 259.5 mm, so the first page takes a group header and 17 rows (249.6
    // mm); an 18th would need 263.8.
    const double rowH = 5 + 3.2 + 3 + 3;   // detail line, title, column headers, one line of labels
    // Walks the rows without drawing, because the first footer already prints the total. Heights
    // and break conditions here must follow those of the drawing loop below.
    int totalPages = 1;
    {
        double y = body0;
        for (int i = 0; i < rows; ++i) {
            if (i % kRowsPerGroup == 0) {
                if (y + 8.2 > bodyEnd) { ++totalPages; y = body0; }
                y += 8.2;
            }
            if (y + rowH > bodyEnd) { ++totalPages; y = body0; }
            y += rowH;
            // The last row closes its group even when that is not full: with 30 rows, rows 24 and
            // 29 get a footer.
            if (i % kRowsPerGroup == kRowsPerGroup - 1 || i == rows - 1) {
                if (y + 6.35 > bodyEnd) { ++totalPages; y = body0; }
                y += 6.35;
            }
        }
    }
    double y = 0;
    // Draws at fixed places whatever y is, then sets y to the top of the body.
    auto header = [&] {
        text(f14b, 68.8, m + 2, 127, QStringLiteral("Estoque Físico por Linha de Produto (Analítico)"), true);
        line(m + 9);
        p.setPen(pen);
        current = nullptr;
        // Filled before it is outlined, or the fill would cover the inner half of the border.
        p.fillRect(QRectF((m + 84.9) * s, (m + 10) * s, 35.7 * s, 5 * s), yellow);
        p.drawRect(QRectF((m + 84.9) * s, (m + 10) * s, 35.7 * s, 5 * s));
        p.drawRect(QRectF((m + 120.4) * s, (m + 10) * s, 35.2 * s, 5 * s));
        p.fillRect(QRectF((m + 155.3) * s, (m + 10) * s, 34.7 * s, 5 * s), yellow);
        p.drawRect(QRectF((m + 155.3) * s, (m + 10) * s, 34.7 * s, 5 * s));
        text(f8b, 90.2, m + 11, 0, QStringLiteral("Não Endereçadas"), false);
        text(f8b, 128.3, m + 11, 0, QStringLiteral("Endereçadas"), false);
        text(f8b, 167, m + 11, 0, QStringLiteral("TOTAL"), false);
        text(f8, 1.6, m + 16, 0, QStringLiteral("Produto"), false);
        text(f8, 13.5, m + 16, 0, QStringLiteral("Descrição"), false);
        line(m + 19.5);
        y = body0;
    };
    // Called once for each page as it is finished, so pages is the number of the page being
    // closed.
    auto footer = [&] {
        ++pages;
        const double fy = 297 - m - 4.8;
        line(fy);
        text(f8, 2.4, fy + 0.8, 0, QStringLiteral("KELTRANO Software"), false);
        text(f8, 133.6, fy + 0.8, 0, QStringLiteral("Emissão"), false);
        text(f8, 145.5, fy + 0.8, 0, stamp, false);
        text(f8, 167.8, fy + 0.8, 29.5, QStringLiteral("Página %1 de %2").arg(pages).arg(totalPages), true);
    };
    // Keeps a block whole: if it does not fit, the page is closed and a new one begun. With y at
    // 275.95, a row of 14.2 would end at 290.15, past 285.85, so it goes to the next page. The
    // caller must call this before drawing and move y on itself afterwards.
    auto need = [&](double h) {
        if (y + h > bodyEnd) {
            footer();
            w.newPage();
            header();
        }
    };
    // With blank set, zero leaves the column empty, as blankWhenZero does in the template.
    auto qtext = [&](int k, double v, double top, const QFont &f, bool blank) {
        if (blank && v == 0)
            return;
        text(f, kQtyLeft[k], top, kQtyWidth[k], format::number(v, fmt(k), kPtBr), true);
    };
    // Needed before the first row: y is still 0 and gets its start here.
    header();
    double groupSum[9] = {}, totalSum[9] = {};
    for (int i = 0; i < rows; ++i) {
        const Row r = makeRow(i);
        if (i % kRowsPerGroup == 0) {
            need(8.2);
            text(f10b, 4.8, y + 1, 0, QStringLiteral("Linha"), false);
            text(f10b, 16.4, y + 1, 180.4, QStringLiteral("Linha %1").arg(r.linha), false);
            line(y + 7.1);
            y += 8.2;
            // Only the group sums start again; totalSum keeps running up to the summary.
            std::fill(groupSum, groupSum + 9, 0.0);
        }
        // Asks for the row and its label list together, so they are not split between pages.
        need(rowH);
        // The shading goes first, so the figures are drawn on top of it.
        p.fillRect(QRectF((m + 85.5) * s, y * s, 34.7 * s, 4 * s), yellow);
        p.fillRect(QRectF((m + 155.3) * s, y * s, 34.7 * s, 4 * s), yellow);
        text(f6, 0, y + 0.3, 12.4, QString::number(r.codigo), true);
        text(f6, 13.5, y + 0.3, 69.3, QStringLiteral("Produto %1 de teste").arg(r.codigo), false);
        for (int k = 0; k < 9; ++k) {
            qtext(k, r.q[k], y + 0.3, f6, true);
            groupSum[k] += r.q[k];
            totalSum[k] += r.q[k];
        }
        if (r.media != 0)
            text(f6, 190.8, y + 0.3, 6.6, format::number(r.media, QStringLiteral("#,0.00;-#,0.00"), kPtBr), true);
        // From here ly follows the parts of rowH: 5 for the row, 3.2 for the title and 3 for the
        // column headers, which leaves 3 for the labels.
        double ly = y + 5;
        text(f7b, 0, ly, 0, QStringLiteral("Etiquetas"), false);
        ly += 3.2;
        for (double c : kColumnLefts) {
            text(f7, c + 2.4, ly, 0, QStringLiteral("Produção"), false);
            text(f7, c + 23.5, ly, 0, QStringLiteral("Etiqueta"), false);
        }
        ly += 3;
        for (int l = 0; l < kLabelsPerRow; ++l) {
            const double c = kColumnLefts[l % 4];
            text(f7, c + 2.4, ly, 0, format::dateTime(format::fromDayCount(45356.0 + l), QStringLiteral("dd/mm/yyyy")), false);
            text(f8, c + 20.9, ly, 0, QStringLiteral("-"), false);
            text(f7, c + 23.5, ly, 0, QString::number(r.codigo * 10 + l), false);
        }
        y += rowH;
        if (i % kRowsPerGroup == kRowsPerGroup - 1 || i == rows - 1) {
            // May start a new page, so y is read only after it.
            need(6.35);
            line(y);
            for (int k = 0; k < 9; ++k)
                qtext(k, groupSum[k], y + 0.5, f6b, true);
            y += 6.35;
        }
    }
    need(4.8);
    line(y);
    for (int k = 0; k < 9; ++k)
        qtext(k, totalSum[k], y + 0.8, f6b, true);
    line(y + 4.5);
    footer();
    // Finishes the PDF, so that this work is still within the times printed next.
    p.end();
    std::printf("direct pages=%d ms=%lld cpu_ms=%.0f peak_kb=%ld\n", pages, (long long)t.elapsed(), cpuMs() - cpu0, peakKb());
    return 0;
}

// Reads a child's line into numbers by key. Words without a key before an equals sign are passed
// over: "engine pages=12 ms=340" gives pages 12 and ms 340.
QMap<QString, double> parseLine(const QString &line)
{
    QMap<QString, double> out;
    for (const QString &kv : line.split(u' ', Qt::SkipEmptyParts)) {
        const int eq = int(kv.indexOf(u'='));
        if (eq > 0)
            out[kv.left(eq)] = kv.mid(eq + 1).toDouble();
    }
    return out;
}

// Starts this same program in its child mode and waits without a time limit, since a large run may
// take long. Its error output goes straight to the console; only standard output is read.
QMap<QString, double> child(const QString &mode, int rows, const QString &out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--mode"), mode, QStringLiteral("--rows"), QString::number(rows),
                                                      QStringLiteral("--out"), out});
    p.waitForFinished(-1);
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return parseLine(text);
}
}

int main(int argc, char **argv)
{
    // Before QGuiApplication, which chooses its platform when constructed; this covers the
    // children too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int modeAt = int(args.indexOf(QStringLiteral("--mode")));
    // Index 0 is the program itself and -1 means no --mode, so anything above 0 is a child. It
    // makes one measurement and starts no further process.
    if (modeAt > 0) {
        const QString mode = args.value(modeAt + 1);
        const int rows = args.value(args.indexOf(QStringLiteral("--rows")) + 1).toInt();
        const QString out = args.value(args.indexOf(QStringLiteral("--out")) + 1);
        return mode == QLatin1String("engine") ? runEngine(rows, out) : runDirect(rows, out);
    }
    QList<int> sizes;
    for (int i = 1; i < args.size(); ++i)
        sizes << args[i].toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    QTemporaryDir dir;
    // Wall-clock rates, and the ratio of CPU times too: the machine is shared.
    std::printf("%8s %7s %10s %10s %9s %9s %9s %9s %8s\n", "rows", "pages", "engine p/s", "direct p/s", "wall x", "cpu x", "eng MB",
                "dir MB", "gen %");
    for (int rows : sizes) {
        // child() waits for its process, so the two drawings never run at the same time and do not
        // compete for the machine.
        const auto e = child(QStringLiteral("engine"), rows, dir.filePath(QStringLiteral("engine.pdf")));
        const auto d = child(QStringLiteral("direct"), rows, dir.filePath(QStringLiteral("direct.pdf")));
        // Pages per second: 500 pages in 2500 ms give 200.
        const double eps = e.value(QStringLiteral("pages")) / (e.value(QStringLiteral("ms")) / 1000.0);
        const double dps = d.value(QStringLiteral("pages")) / (d.value(QStringLiteral("ms")) / 1000.0);
        // The two ratios are engine over direct, so above 1 the engine is the slower one. The last
        // column is the share of the engine's time spent building the page model rather than
        // writing the PDF.
        std::printf("%8d %7.0f %10.1f %10.1f %8.2fx %8.2fx %9.1f %9.1f %7.0f%%\n", rows, e.value(QStringLiteral("pages")), eps, dps,
                    e.value(QStringLiteral("ms")) / d.value(QStringLiteral("ms")),
                    e.value(QStringLiteral("cpu_ms")) / d.value(QStringLiteral("cpu_ms")), e.value(QStringLiteral("peak_kb")) / 1024.0,
                    d.value(QStringLiteral("peak_kb")) / 1024.0, 100.0 * e.value(QStringLiteral("gen_ms")) / e.value(QStringLiteral("ms")));
        std::printf("         (direct drew %0.f pages; engine page model: %.0f texts, %.0f lines, %.0f MB of page records)\n",
                    d.value(QStringLiteral("pages")), e.value(QStringLiteral("texts")), e.value(QStringLiteral("lines")),
                    e.value(QStringLiteral("stored_kb")) / 1024.0);
        // Shows each size as soon as it is done, even when the output goes to a file or a pipe.
        std::fflush(stdout);
    }
    return 0;
}
