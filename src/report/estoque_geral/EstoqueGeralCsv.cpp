#include "report/estoque_geral/EstoqueGeralCsv.h"

#include "platform/db/Query.h"

#include <QDateTime>
#include <cmath>

namespace EstoqueGeralCsv
{
QString field(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int t = value.typeId();
    const bool numeric = t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int
        || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong;
    if (numeric) {
        const double v = value.toDouble();
        if (std::floor(v) == v && std::fabs(v) < 1e15)
            return QString::number(qint64(v));
        QString s = QString::number(v, 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    if (t == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (t == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    QString s = value.toString();
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QString write(const Query &q)
{
    const QStringList names = q.fieldNames();
    QString out = names.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantList &row : q.rows()) {
        QStringList cells;
        for (int i = 0; i < names.size(); ++i)
            cells << field(i < row.size() ? row[i] : QVariant());
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}
}
