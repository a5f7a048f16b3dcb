/*
 * Builds and rewrites the SQL of the lookup dialogs as a list of lines, and turns field values
 * into text. envolve or envolveComAlias produces the list with its two marker lines; aplicaBusca
 * and aplicaOrdem then edit it in place, finding their spot through ultimaLinha, so both need a
 * list that already carries the markers. Column names reach the SQL through identificador, while
 * typed text leaves predicado as a separate value for the caller to bind.
 */
#include "dialogs/PesquisaSql.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace Pesquisa
{
// The texts must match those predicado compares with, since any other operator makes it throw.
// Inserting an entry shifts the numbers callers pass: "Contendo" is 3 and "=" is 4.
QStringList operadores()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

Condicao predicado(const QString &operador, const QString &valor)
{
    // Trimming comes before the wildcards are added, so " ab " with "Iniciado" gives "ab%". An
    // empty value gives "%" or "%%", which matches every non-null text.
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + ParametroValor;
    // "%" and "_" typed by the user stay LIKE wildcards, as users of the
    // dialog are used to.
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + p, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v};
    static const QStringList comparacoes = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (comparacoes.contains(operador))
        return {operador + QLatin1Char(' ') + p, v};
    throw std::invalid_argument("unknown search operator: " + operador.toStdString());
}

QString identificador(const QString &nome)
{
    QString n = nome;
    // A"B becomes "A""B". Oracle compares quoted names case-sensitively, so the name must arrive
    // in the column's exact case.
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QStringList linhas(const QString &sql)
{
    // CR LF stands first in the alternation so that it counts as one break; otherwise "a\r\nb"
    // would gain an empty line in the middle.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    return sql.split(quebra);
}

QStringList envolve(const QString &sql, const QString &orderField)
{
    QStringList l;
    l << QStringLiteral("SELECT * FROM (");
    l << linhas(sql);
    l << QStringLiteral(")") << MarcadorWhere << MarcadorOrderBy;
    // orderField is quoted as a whole, so it has to be a single column name without a direction.
    // The line goes after the ORDER BY marker, where aplicaOrdem will later replace it.
    if (!orderField.isEmpty())
        l << QStringLiteral("ORDER BY ") + identificador(orderField.trimmed());
    return l;
}

QStringList envolveComAlias(const QString &sql)
{
    QStringList l;
    l << QStringLiteral("SELECT T.*  FROM (");
    l << linhas(sql);
    l << QStringLiteral(") T ") << MarcadorWhere << MarcadorOrderBy;
    return l;
}

int ultimaLinha(const QStringList &linhas, const QString &marcador)
{
    // The scan runs backwards because the caller's own SQL may contain the marker text; the
    // wrapper's markers come after it and must win.
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas.at(i).contains(marcador))
            return i;
    return 0;
}

QString aplicaBusca(QStringList &l, const QString &coluna, Caixa caixa,
                    const QString &operador, const QString &texto, bool data)
{
    const int w = ultimaLinha(l, MarcadorWhere);
    const int o = ultimaLinha(l, MarcadorOrderBy);
    if (o > w)
        l.remove(w, o - w);

    const QString campo = identificador(coluna);
    const Condicao comparacao = predicado(operador, texto);
    // Only the comparison operators take this branch; the pattern operators yield SQL that starts
    // with LIKE. Keeping the part before the first space turns "<= :PESQUISA_VALOR" into "<=
    // TO_DATE(:PESQUISA_VALOR)".
    if (data && !comparacao.sql.startsWith(QLatin1String("LIKE"))) {
        // A date compares with a date: the typed text read as dd/mm/yyyy.
        const QString sql = comparacao.sql.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" TO_DATE(:")
            + ParametroValor + QLatin1Char(')');
        l.insert(w, MarcadorWhere);
        l.insert(w + 1, QStringLiteral("WHERE ") + campo + QLatin1Char(' ') + sql);
        return comparacao.valor;
    }
    // A date is searched in the text the grid shows (as Oracle's implicit
    // conversion does in a Brazilian session).
    const QString alvo = data ? QStringLiteral("TO_CHAR(") + campo + QStringLiteral(", 'DD/MM/YYYY')") : campo;
    // Full Unicode case mapping on both sides: the database's UPPER/LOWER map
    // accented letters too, so "câmara" must find "CÂMARA".
    QString expressao;
    QString valor;
    switch (caixa) {
    case Caixa::Maiusculas:
        expressao = QStringLiteral("Upper(") + alvo + QLatin1Char(')');
        valor = texto.toUpper();
        break;
    case Caixa::Minusculas:
        expressao = QStringLiteral("Lower(") + alvo + QLatin1Char(')');
        valor = texto.toLower();
        break;
    case Caixa::Identico:
        expressao = alvo;
        valor = texto;
        break;
    }
    // The condition is built again because the bound value must have the same case mapping as the
    // column expression.
    const Condicao c = predicado(operador, valor);
    l.insert(w, MarcadorWhere);
    l.insert(w + 1, QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + c.sql);
    return c.valor;
}

void aplicaOrdem(QStringList &l, const QString &coluna)
{
    // Everything from the marker to the end is cut, so nothing but the sort order may follow that
    // marker.
    const int o = ultimaLinha(l, MarcadorOrderBy);
    l.remove(o, l.size() - o);
    l << MarcadorOrderBy << QStringLiteral("ORDER BY ") + identificador(coluna);
}

QVariant normaliza(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::Double) {
        const double d = valor.toDouble();
        // Below 9.0e15 a double still holds each whole number exactly, so the conversion loses
        // nothing. 12.0 becomes 12, while 12.5, NaN and infinities stay doubles.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QVariant(qlonglong(d));
    }
    return valor;
}

QString texto(const QVariant &valor)
{
    // Null has to be caught before normaliza, which would turn a null double into 0 and so into
    // "0".
    if (!valor.isValid() || valor.isNull())
        return QString();
    const QVariant v = normaliza(valor);
    switch (v.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken to mean a date without a time, so the time part is left out.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}
}
