#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The SQL side of the lookup dialogs: the caller's SELECT is wrapped as a
// derived table, and the search condition and the sort order live between two
// marker lines so that each new search or sort replaces only its own part.
namespace Pesquisa
{
inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The search value always travels as this bound parameter.
inline const QString ParametroValor = QStringLiteral("PESQUISA_VALOR");

// The operator list, in the order the callers number it (from 1).
QStringList operadores();

enum class Caixa { Maiusculas, Minusculas, Identico };

// A search condition: SQL text that names the parameter, and its value.
struct Condicao
{
    QString sql;
    QString valor;
};

// Condition for one operator; the value is trimmed and never enters the text.
// Throws std::invalid_argument for an operator outside the list.
Condicao predicado(const QString &operador, const QString &valor);

// A column name as a double-quoted identifier (inner quotes doubled).
QString identificador(const QString &nome);

// The caller's text as lines (CR LF, LF or CR).
QStringList linhas(const QString &sql);

// "SELECT * FROM (", caller's lines, ")", markers, optional ORDER BY.
QStringList envolve(const QString &sql, const QString &orderField);
// The wrapping of the list dialog with the active filter.
QStringList envolveComAlias(const QString &sql);

// Index of the last line containing the marker; 0 when there is none.
int ultimaLinha(const QStringList &linhas, const QString &marcador);

// Replaces the previous search condition by a new one on `coluna` and returns
// the value to bind to ParametroValor. A date column (`data`) is searched by
// its dd/mm/yyyy text, and compared (=, <, ...) with the typed date.
QString aplicaBusca(QStringList &linhas, const QString &coluna, Caixa caixa,
                    const QString &operador, const QString &texto, bool data = false);

// Replaces the sort order by an ascending sort on `coluna`.
void aplicaOrdem(QStringList &linhas, const QString &coluna);

// Whole floating-point numbers as integers, so a code reads "12", not "12.0".
QVariant normaliza(const QVariant &valor);
// Text of a field as the grid shows it and the dialogs return it
// (NULL -> "", numbers in plain form, dates as dd/MM/yyyy).
QString texto(const QVariant &valor);
}
