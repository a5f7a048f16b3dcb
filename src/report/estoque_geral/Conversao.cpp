/*
 * Reads numbers from texts and writes values as key texts. lerNumero() and lerInteiro() return
 * whether the text was valid and touch the result only then; of the functions built on them,
 * numero() and inteiro() throw on a bad text, and the OuZero pair returns 0.
 */
#include "report/estoque_geral/Conversao.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <stdexcept>

namespace Conversao
{
bool lerNumero(const QString &texto, double *valor)
{
    const QString t = texto.trimmed();
    bool ok = false;
    // The number format of the reports (the regional settings, or Brazilian).
    double v = QLocale().toDouble(t, &ok);
    // The C format is tried only when the regional one refuses. Under Brazilian settings "1,5" is
    // read at once and "1.5" by this second try, both as 1.5, while "1.234" already counts as
    // 1234.
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (ok)
        *valor = v;
    return ok;
}

double numero(const QString &texto)
{
    double v = 0;
    if (!lerNumero(texto, &v))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(texto).toStdString());
    return v;
}

double numeroOuZero(const QString &texto)
{
    double v = 0;
    return lerNumero(texto, &v) ? v : 0;
}

// Takes plain decimal digits with an optional sign: "1.000" is refused, as are an empty text and a
// value beyond 64 bits.
bool lerInteiro(const QString &texto, qint64 *valor)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (ok)
        *valor = v;
    return ok;
}

qint64 inteiro(const QString &texto)
{
    qint64 v = 0;
    if (!lerInteiro(texto, &v))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return v;
}

qint64 inteiroOuZero(const QString &texto)
{
    qint64 v = 0;
    return lerInteiro(texto, &v) ? v : 0;
}

QString textoChave(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        // A whole number is written without decimals, separators or exponent, so 12.0 becomes
        // "12"; 1.5 follows the regional format and becomes "1,5" under Brazilian settings.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QLocale().toString(d, 'g', 15);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        // The time of day is dropped, so two moments of one day give the same key.
        return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return valor.toString();
    }
}
}
