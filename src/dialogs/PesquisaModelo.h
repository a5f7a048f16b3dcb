#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>

class Query;

// The rows of a lookup query as the grid shows them. The rows are copied when
// the query opens, so the grid never reads a closed query; marks of the
// check column are kept here only and never reach the database.
class PesquisaModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PesquisaModelo(QObject *parent = nullptr);

    // Takes fields and rows of an open query; an empty (closed) list otherwise.
    // Fields as before change only the rows, so the grid keeps its columns.
    void carrega(const Query &query);
    void carrega(const QStringList &campos, const QList<QVariantList> &linhas);
    // Removes the rows; the fields stay.
    void limpa();

    // Which field each grid column shows (-1: none). Without a map, column i
    // shows field i.
    void setMapaColunas(const QList<int> &campoDaColuna);
    int campoDaColuna(int coluna) const;
    // A check column whose marks start from field `campoMarca` ("1" checked),
    // or unchecked when that is -1. coluna -1: no check column.
    void setColunaMarca(int coluna, int campoMarca);
    int colunaMarca() const { return m_colunaMarca; }
    void setTituloColuna(int coluna, const QString &titulo);

    QStringList campos() const { return m_campos; }
    int campoPorNome(const QString &nome) const; // case-insensitive, -1 when absent
    // Whether a field holds dates, as its values showed when rows were last
    // loaded (a search that found nothing does not forget it).
    bool campoDeData(const QString &nome) const;
    QVariant valor(int linha, int campo) const;
    bool marcada(int linha) const;
    void setMarcada(int linha, bool marca);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_campos;
    QList<QVariantList> m_linhas;
    QList<bool> m_marcas;
    QList<int> m_mapa;
    QHash<int, QString> m_titulos;
    QHash<QString, bool> m_camposData;   // by upper-case field name
    int m_colunaMarca = -1;
    int m_campoMarca = -1;
};

// Paints each cell with the colours a dialog chooses for its row.
class PesquisaDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Cores
    {
        QColor fundo;
        QColor texto;
    };
    using Escolha = std::function<Cores(int linha, bool selecionada)>;

    PesquisaDelegate(Escolha escolha, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Escolha m_escolha;
};

// Hourglass while a search or sort runs; the normal cursor comes back on
// every way out, errors included.
class PesquisaCursorEspera
{
public:
    PesquisaCursorEspera();
    ~PesquisaCursorEspera();
    PesquisaCursorEspera(const PesquisaCursorEspera &) = delete;
    PesquisaCursorEspera &operator=(const PesquisaCursorEspera &) = delete;
};
