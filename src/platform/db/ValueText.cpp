/*
 * Turns a QVariant into display text by switching on its stored type, so that integers never pass
 * through a double, datetimes share one helper that drops a midnight time, and types without a
 * case use Qt's own conversion.
 */
#include "platform/db/ValueText.h"

#include "platform/db/oracle/NumberText.h"

#include <QDateTime>
#include <QStringDecoder>

namespace db
{
namespace
{
QString dateTimeText(const QDateTime &dt)
{
    return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
}

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return oracle::text::plainNumber(v.toDouble());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(v.toULongLong());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return dateTimeText(v.toDateTime());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // Stateless makes a sequence cut off at the end count as an error instead of being kept
        // for a next call, so the lone byte C3 gives "0xc3". hasError() tells something only after
        // the decode has run.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
        return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
    }
    default:
        return v.toString();
    }
}
}
