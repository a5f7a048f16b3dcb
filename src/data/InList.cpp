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

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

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
    QString column;
    QString text;
    if (dados.isValid() && !dados.isNull()) {
        switch (dados.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
            column = QStringLiteral("NUMERO ) ");
            text = QString::number(dados.toLongLong());
            break;
        case QMetaType::Float:
            column = QStringLiteral("NUMERO ) ");
            text = numberText(double(dados.toFloat()));
            break;
        case QMetaType::Double:
            column = QStringLiteral("NUMERO ) ");
            text = numberText(dados.toDouble());
            break;
        case QMetaType::QDate:
            column = QStringLiteral("DATA )");
            text = dados.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            break;
        case QMetaType::QDateTime: {
            // A date that carries a time of day keeps it.
            const QDateTime dt = dados.toDateTime();
            column = QStringLiteral("DATA )");
            text = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            break;
        }
        case QMetaType::QString:
            column = QStringLiteral("CARACTER ) ");
            text = dados.toString();
            break;
        case QMetaType::QByteArray:
            column = QStringLiteral("CARACTER ) ");
            text = QString::fromUtf8(dados.toByteArray());
            break;
        default:
            break;
        }
    }
    if (column.isEmpty())
        throw InListTypeError();

    Query q(db);
    q.setSql({QStringLiteral("INSERT INTO NUVRA.CLAUSULA_IN ( CHAVE , "), column, QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.setParam(QStringLiteral("DADOS"), text);
    q.execSql();
}
