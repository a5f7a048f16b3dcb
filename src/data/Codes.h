#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

// Numbers and codes as people type them, and codes back as text: the one
// place of these rules.

// A text typed into a numeric field that does not read as a number or code.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

namespace codes
{
// The longest code: every whole number of up to 15 digits is exact in a
// double, which is how codes reach the statements.
constexpr int kMaxCodeDigits = 15;

// A decimal number in the user's number format (the C form is accepted
// too), blanks around it allowed; nothing for any other text, NaN and
// infinity included.
std::optional<double> readNumber(const QString &text);
// The same; a text that is not a number raises ConversionError naming it.
double number(const QString &text);

// A code: a whole number of at most kMaxCodeDigits digits with an optional
// sign, blanks around it allowed; nothing for any other text.
std::optional<qint64> readCode(const QString &text);
// The same; a text that is not a code raises ConversionError naming it.
qint64 code(const QString &text);

// The same for what a person typed into a field: the message names the
// field and the text, in the window's words ("Empresa: 'abc' não é um
// número."), and says what a code is when the text is a number but none.
double fieldNumber(const QString &field, const QString &text);
qint64 fieldCode(const QString &field, const QString &text);

// The text form of a key or code: whole numbers without decimals, other
// numbers in the user's number format, dates as dd/mm/yyyy; NaN and
// infinity, which are no key, give an empty text.
QString keyText(const QVariant &key);
}
