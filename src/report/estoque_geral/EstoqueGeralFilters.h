#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <stdexcept>
#include <string>

class DateEdit;

// A text typed into a numeric filter that does not read as a number.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Reading the filters of the EST03 window: every filter is read from its
// control, found by objectName, at the moment of use.
namespace estoque_geral
{
template<class W>
W *control(QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    if (!w)
        throw std::logic_error(std::string("the EST03 form has no control ") + name);
    return w;
}

// A text read as a decimal number in the user's number format (the C form is
// accepted too); the conversion message names the text, as the platform's does.
double toNumber(const QString &text);
// A code field: tested as a whole number.
qint64 toCode(const QString &text);
// The date of an edit, Null when it is empty.
QVariant dateValue(const DateEdit *e);
// The same at midnight, for the parameters compared with a date and time.
QVariant dateTimeValue(const DateEdit *e);
}

// The control `name` of the window m_form, as its class Type.
#define CTL(Type, name) estoque_geral::control<Type>(m_form, #name)
