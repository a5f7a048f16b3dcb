#pragma once

#include <QString>
#include <QVariant>

// Codes are typed as text. A conversion that fails raises the toolkit's
// conversion error, which the error dialog shows; the "OuZero" forms read a
// text that is not a number as 0.
namespace Conversao
{
bool lerNumero(const QString &texto, double *valor);
double numero(const QString &texto);
double numeroOuZero(const QString &texto);
bool lerInteiro(const QString &texto, qint64 *valor);
qint64 inteiro(const QString &texto);
qint64 inteiroOuZero(const QString &texto);
// The text form of a key or code: whole numbers without decimals, dates as dd/mm/yyyy.
QString textoChave(const QVariant &valor);
}
