#pragma once

// The preview over small reports made in the test: a five-page one, and
// long ones laid out in the background, for the preview's tests.

#include "dialogs/TNumEdit.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Format.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/TemplateLoader.h"
#include "report/output/TF_Preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
using namespace report;

// Five pages: 26 rows of 10 mm a page.
const char *const kTemplate = R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  detail ppDetailBand1 height=10
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)";

// The preview of a report as the run opens it, active, at a test's size.
inline void openPreview(TF_Preview &preview, Report *report)
{
    preview.attach(report);
    preview.resize(800, 600);
    preview.show();
    QApplication::setActiveWindow(&preview);
}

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
        openPreview(preview, report.get());
    }
    ReportViewer *viewer() { return preview.findChild<ReportViewer *>(QStringLiteral("ppViewer1")); }
    TNumEdit *edit() { return preview.findChild<TNumEdit *>(QStringLiteral("NumEdit1")); }
    bool ready() { return viewer() && viewer()->pageCount() == 5 && edit()->hasFocus(); }
};

// The same with a grand total of the codes after the last row.
const char *const kTotalTemplate = R"(
report tst pipeline=main
  pageHeader ppHeaderBand1 height=10
    label ppLabel1 left=0 top=0 caption="Cabeçalho"
  detail ppDetailBand1 height=10
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
  summary ppSummaryBand1 height=10
    label ppLabel2 left=60 top=0 caption="Total geral"
    total ppDBCalc1 left=100 top=0 width=40 field=CODIGO format="#,0" align=right
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)";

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
    qint64 rowCount() const override { return m_count; }
    int read = 0;

private:
    int m_count;
};

// A long report in the preview: 26 rows a page, 10,000 pages unless told.
struct LongReport
{
    std::unique_ptr<Report> report;
    ManyRows rows;
    std::function<void(int)> onRow;
    int detailPrints = 0;
    TF_Preview preview;

    explicit LongReport(int count = 26 * 10000, const char *layout = kTemplate)
        : report(TemplateLoader::parse(QString::fromUtf8(layout), QStringLiteral("inline.rpt"))), rows(count)
    {
        report->setPipeline(QStringLiteral("main"), &rows);
        report->detail->beforePrint = [this](PrintContext &) {
            ++detailPrints;
            if (onRow)
                onRow(rows.read);
        };
    }
    void show() { openPreview(preview, report.get()); }
    ReportViewer *viewer() { return preview.viewer(); }
    QString status() { return preview.findChild<QLabel *>(QStringLiteral("L_Status"))->text(); }
    void click(const char *button) { QTest::mouseClick(preview.findChild<QAbstractButton *>(QLatin1String(button)), Qt::LeftButton); }
    // The sum of the codes 1..n, as the grand total prints it.
    QString total() const { return format::number(double(rows.rowCount()) * (rows.rowCount() + 1) / 2, QStringLiteral("#,0"), QLocale()); }
};
}
