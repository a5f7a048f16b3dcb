#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The banded report model: what a template declares and what before-print
// handlers change at print time. Every position is in millimetres; element
// positions are relative to their band, band elements to the printable area.
namespace report
{
class DataPipeline;
class PrintContext;
class Band;
class ChildReport;

enum class Align : quint8 { Left, Right, Center };

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 8.0;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic
            && underline == o.underline && color == o.color;
    }
};

enum class ElementKind : quint8 {
    Label,          // fixed caption
    DataText,       // one field of the band's pipeline
    Memo,           // fixed lines, may stretch
    DataMemo,       // a field printed on several lines, may stretch
    Line,
    Box,
    Image,
    CheckBox,
    SystemVariable,
    Calc,           // running total (sum or count) with a reset scope
    ChildReport     // sub-report with its own pipeline
};

enum class LinePosition : quint8 { Top, Bottom, Left, Right };
enum class SystemVariableKind : quint8 { DateTime, Date, Time, PageNumber, PageCount, PageNofM, PageDesc };
enum class CalcKind : quint8 { Sum, Count };
enum class DataType : quint8 { Auto, Number, Text, Date, DateTime };
enum class WrapMode : quint8 { Word, Character };

class Element
{
public:
    Element(ElementKind kind, const QString &name) : kind(kind), name(name) {}
    virtual ~Element();

    const ElementKind kind;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;

    // Texts
    QString caption;                // label caption; memo text (lines joined by '\n')
    QString field;                  // data text, data memo, calc
    QString format;                 // display format ("#,0.000;-#,0.000", "dd/mm/yyyy")
    DataType dataType = DataType::Auto;
    Align align = Align::Left;
    FontSpec font;
    QColor background;              // invalid = transparent
    bool autoSize = false;          // width follows the caption
    bool ellipsis = false;          // a text wider than its frame ends in "…" (otherwise it is cut)
    int blankWhenZero = -1;         // -1: the report default
    bool suppressRepeated = false;  // blank while equal to the previous printing
    QString suppressResetGroup;     // group whose new value shows the value again
    bool stretch = false;           // memo grows with its lines
    WrapMode wrap = WrapMode::Word;

    // Position rules inside a dynamic band
    QStringList shiftRelativeTo;    // keep the design gap below these elements
    bool anchorBottom = false;      // keep the design distance to the band bottom

    // Graphics
    LinePosition linePosition = LinePosition::Top;
    double penWidth = 0.75;         // points
    QColor penColor = Qt::black;
    bool border = true;             // box frame
    QImage picture;
    bool keepAspect = false;        // image: stretched unless set
    bool checked = false;

    // System variables and totals
    SystemVariableKind systemVariable = SystemVariableKind::DateTime;
    CalcKind calc = CalcKind::Sum;
    QString resetGroup;             // empty: the whole report

    // Memo helpers
    QStringList lines() const { return caption.split(QLatin1Char('\n')); }
    void setLines(const QStringList &l) { caption = l.join(QLatin1Char('\n')); }

    ChildReport *child() const;
};

enum class BandKind : quint8 {
    PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter,
    Title, ColumnHeader, ColumnFooter
};

class Band
{
public:
    Band(BandKind kind, const QString &name) : kind(kind), name(name) {}
    const BandKind kind;
    QString name;
    double height = 0;
    bool visible = true;
    bool dynamicHeight = false;
    std::vector<std::unique_ptr<Element>> elements;
    // Called once per printing of the band, before it is laid out.
    std::function<void(PrintContext &)> beforePrint;

    Element *add(std::unique_ptr<Element> e);
    Element *find(const QString &name) const;
};

class Group
{
public:
    explicit Group(const QString &name) : name(name) {}
    QString name;
    QString field;          // break when this field's value changes
    QString breakElement;   // or when this data element's printed text changes
    bool keepTogether = false;
    bool reprintHeader = false;     // the header prints again at the top of every page the group continues on
    bool newPage = false;
    bool resetPageNumber = false;   // numbering restarts at each value (implies a new page)
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

class ChildReport
{
public:
    QString pipeline;
    int columns = 1;
    std::vector<double> columnLefts;   // left edge of each column, from the child element's left
    double columnWidth = 0;
    std::unique_ptr<Band> title;
    std::unique_ptr<Band> columnHeader;
    std::unique_ptr<Band> detail;
    std::unique_ptr<Band> columnFooter;

    double columnLeft(int i) const
    {
        if (i < int(columnLefts.size()))
            return columnLefts[size_t(i)];
        return i * columnWidth;
    }
};

class ChildReportElement : public Element
{
public:
    explicit ChildReportElement(const QString &name) : Element(ElementKind::ChildReport, name) {}
    ChildReport report;
};

struct PageSetup
{
    QString paperName = QStringLiteral("A4");
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;

    double printableWidth() const { return paperWidth - marginLeft - marginRight; }
    double printableHeight() const { return paperHeight - marginTop - marginBottom; }
    // Sets the paper by name ("A4", "Carta"/"Letter") and orientation; false for an unknown name.
    bool setPaper(const QString &name, bool landscape);
};

class Report
{
public:
    Report() = default;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name;
    QString sourceFile;
    QString documentName = QStringLiteral("Report");
    PageSetup page;
    QString pipeline;              // name of the main pipeline
    bool blankWhenZero = false;    // default of the data elements
    QString pageNofMText = QStringLiteral("Página %1 de %2");
    QString pageDescText = QStringLiteral("Página %1");

    std::unique_ptr<Band> pageHeader;
    std::vector<std::unique_ptr<Group>> groups;   // outermost first
    std::unique_ptr<Band> detail;
    std::unique_ptr<Band> summary;
    std::unique_ptr<Band> pageFooter;

    // Data: the pipelines the report and its child reports read, by name.
    void setPipeline(const QString &name, DataPipeline *pipeline) { m_pipelines[name] = pipeline; }
    DataPipeline *pipelineByName(const QString &name) const;

    Element *element(const QString &name) const;
    template<class T = Element> T *find(const QString &name) const { return dynamic_cast<T *>(element(name)); }
    Band *band(const QString &name) const;
    Group *group(const QString &name) const;

    // Every band, child report bands included.
    void forEachBand(const std::function<void(Band &)> &f) const;

private:
    std::map<QString, DataPipeline *> m_pipelines;
};
}
