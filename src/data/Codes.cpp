/*
 * Turns typed text into numbers and codes, and keys back into text. readNumber and readCode hold
 * the parsing rules and answer nullopt for bad text; the other readers wrap them and throw
 * ConversionError, differing only in the message. keyText goes the other way and gives an empty
 * text for a value that is no key.
 */
#include "data/Codes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace codes
{
std::optional<double> readNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The user's format wins: under a Brazilian locale "1.234" is 1234, while "1.5", badly grouped
    // there, falls through to the C form and gives 1.5.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double number(const QString &text)
{
    const std::optional<double> v = readNumber(text);
    if (!v)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *v;
}

std::optional<qint64> readCode(const QString &text)
{
    const QString t = text.trimmed();
    const int sign = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    const int digits = int(t.size()) - sign;
    // A lone sign has 0 digits and is refused. The upper limit also means that toLongLong below
    // cannot overflow.
    if (digits < 1 || digits > kMaxCodeDigits)
        return std::nullopt;
    for (int i = sign; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return std::nullopt;
    return t.toLongLong();
}

qint64 code(const QString &text)
{
    const std::optional<qint64> v = readCode(text);
    if (!v)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *v;
}

double fieldNumber(const QString &field, const QString &text)
{
    const std::optional<double> v = readNumber(text);
    if (!v)
        throw ConversionError(QStringLiteral("%1: '%2' não é um número.").arg(field, text));
    return *v;
}

qint64 fieldCode(const QString &field, const QString &text)
{
    const std::optional<qint64> v = readCode(text);
    if (v)
        return *v;
    // "abc" stops here as no number; "2.5" or a 16-digit number passes and gets the message about
    // codes.
    if (!readNumber(text))
        throw ConversionError(QStringLiteral("%1: '%2' não é um número.").arg(field, text));
    throw ConversionError(QStringLiteral("%1: '%2' não é um código válido (número inteiro de até %3 dígitos).")
                              .arg(field, text, QString::number(kMaxCodeDigits)));
}

QString keyText(const QVariant &key)
{
    switch (key.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = key.toDouble();
        if (!std::isfinite(v))
            return QString();
        // Beyond 15 digits a double no longer holds every whole number: no
        // conversion to an integer there.
        if (v == std::trunc(v) && std::fabs(v) < 1e15)
            return QString::number(static_cast<qint64>(v));
        // Without this option 1234.5 would come out as "1.234,5" instead of "1234,5" under a
        // Brazilian locale.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v, 'g', 15);
    }
    case QMetaType::QDate:
        return key.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return key.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return key.toString();
    }
}
}
