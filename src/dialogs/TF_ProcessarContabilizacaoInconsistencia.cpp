#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include "ui_TF_ProcessarContabilizacaoInconsistencia.h"

#include "data/DataRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

// Read-only view of the rows of Q_Inconsistencia, as the grid shows them.
class InconsistenciaModel : public QAbstractTableModel
{
public:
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
        beginResetModel();
        m_rows = q.isOpen() ? q.rows() : QList<QVariantList>();
        m_index.clear();
        for (const Column &c : columns())
            m_index << (q.isOpen() ? q.fieldIndex(c.field) : -1);
        endResetModel();
    }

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
        const bool isDate = columns().at(index.column()).field == QLatin1String("DATA");
        switch (role) {
        case Qt::DisplayRole:
            if (v.isNull())
                return QString();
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
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }

private:
    QList<QVariantList> m_rows;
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
    connect(ui->cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFooter(); });
    connect(ui->cxGrid1->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeFooter(); });

    m_query->setName(QStringLiteral("Q_Inconsistencia"));
    m_query->setSql({
        QStringLiteral("select i.*,"),
        QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("from nuvra_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("i.especie"),
    });
    // The grid follows every (re)opening of the query.
    m_query->afterOpen = [this](Query &) { refreshGrid(); };
    m_query->open();

    FormCreate();

    const int widths[] = {70, 80, 80, 90, 110};
    for (int i = 0; i < 5; ++i)
        ui->cxGrid1->setColumnWidth(i, widths[i]);
    placeFooter();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

Query &TF_ProcessarContabilizacaoInconsistencia::Q_Inconsistencia() const
{
    return *m_query;
}

QString TF_ProcessarContabilizacaoInconsistencia::totalText(int rows)
{
    // "Total:,0": the count with thousands separators and no decimals.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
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
    m_model->load(*m_query);
    ui->lblTotalEmpresa->setText(totalText(m_model->rowCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::placeFooter()
{
    // The count sits under the "Empresa" column, wherever that column is.
    QHeaderView *header = ui->cxGrid1->horizontalHeader();
    const QPoint inForm = ui->cxGrid1->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(0), 0));
    const int x = ui->cxGrid1Footer->mapFrom(this, inForm).x();
    const int width = qMax(header->sectionSize(0), ui->lblTotalEmpresa->sizeHint().width());
    ui->lblTotalEmpresa->setGeometry(x, 0, width - 4, ui->cxGrid1Footer->height());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
}
