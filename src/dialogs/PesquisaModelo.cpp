/*
 * Keeps a copy of a query's rows for the grid, together with check marks, column titles and an
 * optional map from grid columns to fields. carrega replaces the rows and limpa removes them, both
 * telling the views through the model's signals; data and headerData go through campoDaColuna to
 * find the field behind a column. m_marcas is kept as long as m_linhas, so a row number serves
 * both. The delegate paints rows in colours chosen by a callback, and a scoped object holds the
 * wait cursor.
 */
#include "dialogs/PesquisaModelo.h"

#include "dialogs/PesquisaSql.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QPainter>

PesquisaModelo::PesquisaModelo(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void PesquisaModelo::carrega(const Query &query)
{
    if (query.isOpen())
        carrega(query.fieldNames(), query.rows());
    else
        limpa();
}

void PesquisaModelo::carrega(const QStringList &campos, const QList<QVariantList> &linhas)
{
    // Names are compared with their order and exact case. A difference resets the model and
    // forgets the date fields, but the column map, titles and check column stay as set.
    if (campos != m_campos) {
        // Other columns: the grid lays them out anew.
        beginResetModel();
        m_camposData.clear();
        m_campos = campos;
        m_linhas.clear();
        m_marcas.clear();
        endResetModel();
    }
    // The same columns with other rows (a search, a sort): only the rows
    // change, so the grid keeps its columns as they are.
    limpa();
    // Without rows the insert range below would be 0 to -1, which Qt does not accept.
    if (linhas.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, int(linhas.size()) - 1);
    m_linhas = linhas;
    // The first value in a column that is not null decides whether it holds dates. A column with
    // nothing but nulls makes no entry, so what an earlier load found for it remains.
    for (int c = 0; c < m_campos.size(); ++c) {
        for (const QVariantList &l : m_linhas) {
            const QVariant v = c < l.size() ? l.at(c) : QVariant();
            if (!v.isValid() || v.isNull())
                continue;
            m_camposData.insert(m_campos.at(c).toUpper(),
                                v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate);
            break;
        }
    }
    // Sized before endInsertRows, as the views may ask for the new rows' marks as soon as that is
    // called. Marks set by the user on the former rows are not carried over.
    m_marcas.fill(false, m_linhas.size());
    if (m_campoMarca >= 0)
        for (int i = 0; i < m_linhas.size(); ++i)
            m_marcas[i] = Pesquisa::texto(valor(i, m_campoMarca)) == QLatin1String("1");
    endInsertRows();
}

void PesquisaModelo::limpa()
{
    // An empty list has no valid range to remove, so no signal is sent.
    if (m_linhas.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_linhas.size()) - 1);
    m_linhas.clear();
    m_marcas.clear();
    endRemoveRows();
}

void PesquisaModelo::setMapaColunas(const QList<int> &campoDaColuna)
{
    // A reset is needed because the map changes both the number of columns and what they show.
    beginResetModel();
    m_mapa = campoDaColuna;
    endResetModel();
}

int PesquisaModelo::campoDaColuna(int coluna) const
{
    if (m_mapa.isEmpty())
        return coluna < m_campos.size() ? coluna : -1;
    // With the map {2, -1, 0}, column 0 shows field 2, column 1 shows none, and column 3 lies past
    // the end and also gives -1.
    return coluna >= 0 && coluna < m_mapa.size() ? m_mapa.at(coluna) : -1;
}

void PesquisaModelo::setColunaMarca(int coluna, int campoMarca)
{
    beginResetModel();
    m_colunaMarca = coluna;
    m_campoMarca = campoMarca;
    // Recomputes every mark from the field, so marks changed by hand before this call are lost.
    for (int i = 0; i < m_linhas.size(); ++i)
        m_marcas[i] = campoMarca >= 0 && Pesquisa::texto(valor(i, campoMarca)) == QLatin1String("1");
    endResetModel();
}

void PesquisaModelo::setTituloColuna(int coluna, const QString &titulo)
{
    // Keyed by grid column, not by field, so a title stays in its place when the map changes.
    m_titulos.insert(coluna, titulo);
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

int PesquisaModelo::campoPorNome(const QString &nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool PesquisaModelo::campoDeData(const QString &nome) const
{
    // Unknown fields, and those that have held only nulls, count as not being dates.
    return m_camposData.value(nome.toUpper(), false);
}

QVariant PesquisaModelo::valor(int linha, int campo) const
{
    // A row or field out of range yields an invalid QVariant, so callers may pass the -1 of
    // campoDaColuna or campoPorNome straight in.
    if (linha < 0 || linha >= m_linhas.size())
        return QVariant();
    const QVariantList &l = m_linhas.at(linha);
    return campo >= 0 && campo < l.size() ? l.at(campo) : QVariant();
}

bool PesquisaModelo::marcada(int linha) const
{
    return linha >= 0 && linha < m_marcas.size() && m_marcas.at(linha);
}

void PesquisaModelo::setMarcada(int linha, bool marca)
{
    if (linha < 0 || linha >= m_marcas.size() || m_marcas.at(linha) == marca)
        return;
    m_marcas[linha] = marca;
    // The mark is stored even without a check column; there is just no cell to repaint then.
    if (m_colunaMarca >= 0) {
        const QModelIndex i = index(linha, m_colunaMarca);
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }
}

int PesquisaModelo::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int PesquisaModelo::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_mapa.isEmpty() ? int(m_campos.size()) : int(m_mapa.size());
}

QVariant PesquisaModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The check column comes before the map, so text of a field mapped to it is not shown beside
    // the box.
    if (index.column() == m_colunaMarca) {
        if (role == Qt::CheckStateRole)
            return marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return marcada(index.row()) ? QStringLiteral("1") : QStringLiteral("0");
        return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Pesquisa::texto(valor(index.row(), campoDaColuna(index.column())));
    return QVariant();
}

bool PesquisaModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_colunaMarca || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked sets the mark; a partially checked value clears it.
    setMarcada(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant PesquisaModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        // Tests for presence, so a title deliberately set to an empty string does not fall back to
        // the field name.
        if (m_titulos.contains(section))
            return m_titulos.value(section);
        const int campo = campoDaColuna(section);
        return campo >= 0 && campo < m_campos.size() ? m_campos.at(campo) : QString();
    }
    // Titles are centred only when a column map is in use; otherwise the view's own alignment
    // applies.
    if (role == Qt::TextAlignmentRole && !m_mapa.isEmpty())
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags PesquisaModelo::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag lets the delegate toggle the box on a click, which arrives in setData.
    if (index.column() == m_colunaMarca)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

PesquisaDelegate::PesquisaDelegate(Escolha escolha, QObject *parent)
    : QStyledItemDelegate(parent), m_escolha(std::move(escolha))
{
}

void PesquisaDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selecionada = option.state & QStyle::State_Selected;
    // The callback must not be empty, since calling an empty std::function throws.
    const Cores cores = m_escolha(index.row(), selecionada);
    // Fills the whole cell first, as the base class takes its background from the model's
    // BackgroundRole, for which data returns nothing.
    painter->fillRect(option.rect, cores.fundo);
    QStyleOptionViewItem opt(option);
    // Without the selected and focus states the style draws no highlight or focus frame over the
    // chosen colours; the callback has already been told about the selection.
    opt.state &= ~QStyle::State_Selected;
    opt.state &= ~QStyle::State_HasFocus;
    opt.palette.setColor(QPalette::Text, cores.texto);
    opt.palette.setColor(QPalette::WindowText, cores.texto);
    opt.backgroundBrush = QBrush(cores.fundo);
    QStyledItemDelegate::paint(painter, opt, index);
}

PesquisaCursorEspera::PesquisaCursorEspera()
{
    // Qt stacks override cursors, so each object must restore exactly once, and nested ones keep
    // the hourglass until the outermost ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

PesquisaCursorEspera::~PesquisaCursorEspera()
{
    QApplication::restoreOverrideCursor();
}
