/*
 * Shows the recorded accounting inconsistencies in a grid with a row count, and prints them
 * through a report template. One Query feeds both: opening it runs refreshGrid, which copies the
 * rows into the model, while a pipeline over the same query supplies the report. The constructor
 * therefore builds the model first, then opens the query, then ties the report to it. The header
 * texts are filled at creation and copied into the report before each generation.
 */
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include "ui_TF_ProcessarContabilizacaoInconsistencia.h"

#include "data/DataRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"
#include "platform/ui/ErrorGuard.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace
{
// Layout of the printed list (A4 portrait, printable width 197.3 mm).
const char *const kRelatorioTemplate = R"RPT(
report Relatorio pipeline=Q_Inconsistencia paper=A4 marginLeft=6.35 marginRight=6.35 marginTop=6.35 marginBottom=19.05 documentName="Relação Inconsistências Contabilização"
  pageHeader ppHeaderBand1 height=28
    label ppLabel1 left=0 top=1 width=197.3 caption="Relação Inconsistências Contabilização" size=12 bold align=center
    label ppLabel2 left=0 top=9 caption="Empresa:" size=9 bold
    label pplbEmpresa left=17 top=9 width=180 caption="" size=9
    label ppLabel3 left=0 top=14 caption="Período:" size=9 bold
    label pplbPeriodo left=17 top=14 width=180 caption="" size=9
    line ppLine1 top=20 width=197.3
    label ppLabel4 left=0 top=21.7 width=14 caption="Empresa" bold align=right
    label ppLabel5 left=17 top=21.7 width=17 caption="Data" bold
    label ppLabel6 left=36 top=21.7 width=16 caption="Chave" bold align=right
    label ppLabel7 left=55 top=21.7 width=16 caption="Espécie" bold
    label ppLabel8 left=73 top=21.7 width=25 caption="Documento" bold
    label ppLabel9 left=100 top=21.7 width=97.3 caption="Descrição" bold
    line ppLine2 top=26 width=197.3
  detail ppDetailBand1 height=4.5 dynamic
    text ppDBText1 left=0 top=0.5 width=14 height=3.5 field=CODIGO_EMPRESA align=right
    text ppDBText2 left=17 top=0.5 width=17 height=3.5 field=DATA type=date format="dd/mm/yyyy"
    text ppDBText3 left=36 top=0.5 width=16 height=3.5 field=CHAVE align=right
    text ppDBText4 left=55 top=0.5 width=16 height=3.5 field=ESPECIE
    text ppDBText5 left=73 top=0.5 width=25 height=3.5 field=DOCUMENTO
    datamemo ppDBMemo1 left=100 top=0.5 width=97.3 height=3.5 field=DESCRICAO_ERRO stretch
  pageFooter ppFooterBand1 height=11
    label ppLabel10 left=0 top=1 caption="Nuvra - Sistemas Corporativos - RB" size=7 italic
    line ppLine3 top=5 width=197.3
    label ppLabel11 left=0 top=6.5 caption="Emissão:" size=7
    sysvar ppSystemVariable1 left=12 top=6.5 width=20 kind=date format="dd/mm/yyyy" size=7
    label ppLabel12 left=170 top=6.5 caption="Pag.:" size=7
    sysvar ppSystemVariable2 left=177 top=6.5 width=20.3 kind=pageNumber size=7
)RPT";
}

// Read-only view of the rows of Q_Inconsistencia, as the grid shows them.
class InconsistenciaModel : public QAbstractTableModel
{
public:
    // Ties a query field to the title of the grid column that shows it.
    struct Column
    {
        QString field;
        QString header;
    };

    explicit InconsistenciaModel(QObject *parent)
        : QAbstractTableModel(parent)
    {
    }

    // Takes a copy of the query's rows (shared, not copied) so that closing
    // the query never leaves the grid pointing at nothing.
    void load(const Query &q)
    {
        // Rows and field numbers change together inside the reset, so a view can't read new rows
        // through old field positions.
        beginResetModel();
        m_rows = q.isOpen() ? q.rows() : QList<QVariantList>();
        m_index.clear();
        // Fields are looked up by name because the query selects i.*, where positions follow the
        // table's own columns. A closed query gives -1, which data() shows as an empty cell.
        for (const Column &c : columns())
            m_index << (q.isOpen() ? q.fieldIndex(c.field) : -1);
        endResetModel();
    }

    // The order here is the grid's column order. The constructor's widths and placeFooter depend
    // on it, the latter taking section 0 to be "Empresa". DESCRICAO is the shortened text made by
    // the query; the report prints the full DESCRICAO_ERRO instead.
    static const QList<Column> &columns()
    {
        static const QList<Column> cols{
            {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa")},
            {QStringLiteral("DATA"), QStringLiteral("Data")},
            {QStringLiteral("CHAVE"), QStringLiteral("Chave")},
            {QStringLiteral("ESPECIE"), QStringLiteral("Espécie")},
            {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        };
        return cols;
    }

    // A valid parent has no children: the model is a flat table.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(columns().size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const int field = m_index.value(index.column(), -1);
        const QVariant v = field >= 0 ? m_rows.at(index.row()).value(field) : QVariant();
        const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                             || v.typeId() == QMetaType::Int;
        // Decided by field name, because a DATA value that arrives as a number is a day count and
        // can't be told from an ordinary number by its type.
        const bool isDate = columns().at(index.column()).field == QLatin1String("DATA");
        switch (role) {
        case Qt::DisplayRole:
            if (v.isNull())
                return QString();
            // The order of these tests matters: a numeric DATA must be caught as a date before the
            // general numeric case would print its day count.
            if (v.typeId() == QMetaType::QDateTime)
                return dateText(oracle::toDayCount(v.toDateTime()));
            if (isDate && numeric)
                return dateText(v.toDouble());
            if (numeric)
                return oracle::numberText(v.toDouble());
            return v.toString();
        case Qt::TextAlignmentRole:
            if (numeric && !isDate)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headers and sections out of range get Qt's default, which for rows is the row number
        // starting from 1.
        if (orientation != Qt::Horizontal || section < 0 || section >= columns().size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return columns().at(section).header;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

    // A date column shows the short date, and the time only when there is one.
    static QString dateText(double days)
    {
        const QDateTime dt = oracle::fromDayCount(days);
        if (!dt.isValid())
            return QString();
        // Midnight counts as having no time: such a value shows the day alone, while one at 14:30
        // is followed by 14:30:00.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }

private:
    // One list per row, holding the values of all the query's fields in query order, not just
    // those the grid shows.
    QList<QVariantList> m_rows;
    // For each entry of columns(), the position of its field within a row of m_rows, or -1.
    QList<int> m_index;
};

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(Database &db, QWidget *parent)
    : TF_Single_Form5(parent)
    , ui(std::make_unique<Ui::TF_ProcessarContabilizacaoInconsistencia>())
    , m_db(db)
    , m_query(std::make_unique<Query>(db))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
    resize(885, 560);

    QPalette buttonPal = ui->B_Imprime->palette();
    buttonPal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    ui->B_Imprime->setPalette(buttonPal);
    ui->B_Imprime->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    addToolButton(ui->B_Imprime, true);
    connect(ui->B_Imprime, &QToolButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    m_model = new InconsistenciaModel(this);
    ui->cxGrid1->setModel(m_model);
    ui->cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->cxGrid1->verticalHeader()->setDefaultSectionSize(ui->cxGrid1->fontMetrics().height() + 6);
    clientArea()->layout()->addWidget(ui->cxGrid1);
    clientArea()->layout()->addWidget(ui->cxGrid1Footer);
    // The count label lies outside the grid's own layout, so it has to be moved by hand whenever
    // the header changes.
    connect(ui->cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFooter(); });
    connect(ui->cxGrid1->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeFooter(); });

    m_query->setName(QStringLiteral("Q_Inconsistencia"));
    // The alias descricao must match the field name in columns(), and i.* must keep bringing
    // descricao_erro, which the report's memo prints. Rows come by date, then by espécie, in both
    // grid and report.
    m_query->setSql({
        QStringLiteral("select i.*,"),
        QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("from nuvra_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("i.especie"),
    });
    // The grid follows every (re)opening of the query.
    m_query->afterOpen = [this](Query &) { refreshGrid(); };
    // Opened only after the hook is set and the model exists, since this first opening already
    // fills the grid through refreshGrid.
    m_query->open();

    m_relatorio = report::TemplateLoader::parse(QString::fromUtf8(kRelatorioTemplate),
                                                QStringLiteral("TF_ProcessarContabilizacaoInconsistencia.rpt"));
    m_pipeline = std::make_unique<report::QueryPipeline>(*m_query);
    // The name must equal the pipeline= value on the template's report line. The report receives a
    // plain pointer; m_pipeline remains the owner.
    m_relatorio->setPipeline(QStringLiteral("Q_Inconsistencia"), m_pipeline.get());

    FormCreate();

    // Widths of the first five columns, in the order of columns(); "Descrição" is not set here.
    const int widths[] = {70, 80, 80, 90, 110};
    for (int i = 0; i < 5; ++i)
        ui->cxGrid1->setColumnWidth(i, widths[i]);
    placeFooter();
}

// Defined here, where the types that the header only forward-declares are complete, as unique_ptr
// needs to delete them.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

Query &TF_ProcessarContabilizacaoInconsistencia::Q_Inconsistencia() const
{
    return *m_query;
}

QString TF_ProcessarContabilizacaoInconsistencia::totalText(int rows)
{
    // "Total:,0": the count with thousands separators and no decimals.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The locale is fixed, so the machine's settings don't matter: 1234567 gives
    // "Total:1.234.567".
    return QStringLiteral("Total:") + brazil.toString(rows);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = CompanyName(m_db, CurrentCompany(m_db));
    const QString inicio = ServerDateTime(m_db).toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = ServerDateTime(m_db).toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::refreshGrid()
{
    // Load first: the total is counted from the model, not from the query.
    m_model->load(*m_query);
    ui->lblTotalEmpresa->setText(totalText(m_model->rowCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::placeFooter()
{
    // The count sits under the "Empresa" column, wherever that column is.
    QHeaderView *header = ui->cxGrid1->horizontalHeader();
    // The grid and the footer are separate widgets, so the column's left edge goes from viewport
    // to form coordinates, then to the footer's.
    const QPoint inForm = ui->cxGrid1->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(0), 0));
    const int x = ui->cxGrid1Footer->mapFrom(this, inForm).x();
    // The label is at least as wide as its text needs before 4 pixels are taken off: a 70-pixel
    // column and a 50-pixel text give 66.
    const int width = qMax(header->sectionSize(0), ui->lblTotalEmpresa->sizeHint().width());
    ui->lblTotalEmpresa->setGeometry(x, 0, width - 4, ui->cxGrid1Footer->height());
}

report::Report &TF_ProcessarContabilizacaoInconsistencia::Relatorio() const
{
    return *m_relatorio;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // Both element names must exist in the template, because the returned pointers are used
    // without a check.
    m_relatorio->element(QStringLiteral("pplbEmpresa"))->caption = sEmpresaContabil;
    m_relatorio->element(QStringLiteral("pplbPeriodo"))->caption = sPeriodoContabil;
}

std::unique_ptr<report::PageModel> TF_ProcessarContabilizacaoInconsistencia::GeraRelatorio()
{
    RelatorioBeforePrint();
    // The pipeline goes back to the first row, so a report can be generated repeatedly from the
    // same open query.
    m_pipeline->rewind();
    report::ReportGenerator generator(*m_relatorio);
    generator.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return generator.generate();
}

void TF_ProcessarContabilizacaoInconsistencia::setPrinter(QPrinter *printer)
{
    // Null brings back the default printer.
    m_printer = printer;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The body runs inside the guard, so the exceptions thrown below go to it instead of straight
    // into Qt's event loop.
    ErrorGuard::run(this, [this] {
        const std::unique_ptr<report::PageModel> pages = GeraRelatorio();
        // Declared outside the if so that a printer created here lives until printing ends.
        std::unique_ptr<QPrinter> own;
        QPrinter *printer = m_printer;
        if (!printer) {
            if (QPrinterInfo::defaultPrinter().isNull())
                throw std::runtime_error("Nenhuma impressora disponível para imprimir o relatório.");
            own = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer = own.get();
        }
        // Without a device the pages would vanish silently.
        if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty())
            throw std::runtime_error("Nenhuma impressora disponível para imprimir o relatório.");
        // A PDF printer reaches this point only with a file name set.
        report::PageRenderer::print(*pages, *printer);
    });
}
