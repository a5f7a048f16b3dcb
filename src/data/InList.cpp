/*
 * Stores lists of values in NUVRA.CLAUSULA_IN for statements to read through a sub-select. rowOf
 * picks the column and text form of each value, and the two AddToInList overloads build their
 * INSERT from that. Adding only appends, so a caller that wants to replace a list calls
 * ClearInList first.
 */
#include "data/InList.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

InListTypeError::InListTypeError()
    : std::runtime_error("Tipo de dado inválido!")
{
}

namespace {

// QString::number ignores the locale, so the decimal mark is a point whatever the user's format:
// 12.0 gives "12" and 2.5 gives "2.5".
QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// The column line of a value's type and the value's text form, which the
// server converts to the column's type; throws InListTypeError for a type
// with no column.
struct Row
{
    // The column name with the parenthesis that closes the column list opened in kInsert; the two
    // only make valid SQL together.
    QString column;
    QString text;
};

Row rowOf(const QVariant &dados)
{
    Row r;
    if (dados.isValid() && !dados.isNull()) {
        switch (dados.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
            r = {QStringLiteral("NUMERO ) "), QString::number(dados.toLongLong())};
            break;
        case QMetaType::Float:
            // Widening shows the float's rounding: 0.1f is stored as 0.100000001490116.
            r = {QStringLiteral("NUMERO ) "), numberText(double(dados.toFloat()))};
            break;
        case QMetaType::Double:
            r = {QStringLiteral("NUMERO ) "), numberText(dados.toDouble())};
            break;
        case QMetaType::QDate:
            r = {QStringLiteral("DATA )"), dados.toDate().toString(QStringLiteral("dd/MM/yyyy"))};
            break;
        case QMetaType::QDateTime: {
            // A date that carries a time of day keeps it.
            const QDateTime dt = dados.toDateTime();
            r = {QStringLiteral("DATA )"), dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                                                   : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))};
            break;
        }
        case QMetaType::QString:
            r = {QStringLiteral("CARACTER ) "), dados.toString()};
            break;
        case QMetaType::QByteArray:
            r = {QStringLiteral("CARACTER ) "), QString::fromUtf8(dados.toByteArray())};
            break;
        default:
            break;
        }
    }
    // The column stays empty for a null value as well as for an unlisted type, so one test covers
    // both.
    if (r.column.isEmpty())
        throw InListTypeError();
    return r;
}

const QString kInsert = QStringLiteral("INSERT INTO NUVRA.CLAUSULA_IN ( CHAVE , ");

} // namespace

void ClearInList(Database &db, int chave)
{
    Query q(db);
    q.setSql({QStringLiteral("DELETE NUVRA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q.setParam(QStringLiteral("Chave"), chave);
    q.execSql();
}

void AddToInList(Database &db, int chave, const QVariant &dados)
{
    // Converted before the Query exists, so an unsupported type throws without touching the
    // database.
    const Row row = rowOf(dados);
    Query q(db);
    q.setSql({kInsert, row.column, QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.setParam(QStringLiteral("DADOS"), row.text);
    q.execSql();
}

void AddToInList(Database &db, int chave, const QVariantList &dados)
{
    // The whole list is converted first: a bad value at the end throws before the first row is
    // inserted.
    QList<Row> rows;
    rows.reserve(dados.size());
    for (const QVariant &v : dados)
        rows.append(rowOf(v));
    // Values of one column, in order, kInListRowsPerStatement at a time: the
    // rows of one statement are one round trip.
    for (qsizetype from = 0; from < rows.size();) {
        qsizetype to = from + 1;
        // A statement names one column, so a batch ends where the column changes or at the row
        // limit. 2500 numbers go as 1000, 1000 and 500; a number, a text and a number take three
        // statements.
        while (to < rows.size() && to - from < kInListRowsPerStatement && rows.at(to).column == rows.at(from).column)
            ++to;
        QStringList lines{kInsert, rows.at(from).column, QStringLiteral("VALUES ")};
        // Parameter numbers restart at 0 in each statement, so row 1000 of the list is DADOS_0 of
        // the second batch. The loop that binds the values must use the same i - from.
        for (qsizetype i = from; i < to; ++i)
            lines.append(QStringLiteral("%1( :CHAVE , :DADOS_%2 )").arg(i == from ? QString() : QStringLiteral(", "))
                             .arg(i - from));
        Query q(db);
        q.setSql(lines);
        q.setParam(QStringLiteral("CHAVE"), chave);
        for (qsizetype i = from; i < to; ++i)
            q.setParam(QStringLiteral("DADOS_%1").arg(i - from), rows.at(i).text);
        q.execSql();
        from = to;
    }
}
