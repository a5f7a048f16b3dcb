#include "DateEdit.h"

#include <QFocusEvent>

namespace
{
QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}
}

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commitText);
}

QDate DateEdit::date() const
{
    return m_date;
}

bool DateEdit::isEmpty() const
{
    return !m_date.isValid();
}

void DateEdit::setDate(const QDate &date)
{
    const QDate d = date.isValid() ? date : QDate();
    setText(d.isValid() ? d.toString(format()) : QString());
    if (d != m_date) {
        m_date = d;
        emit dateChanged(m_date);
    }
}

void DateEdit::clearDate()
{
    setDate(QDate());
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // Commit before the exit handlers of the window read the date.
    commitText();
    QLineEdit::focusOutEvent(event);
}

void DateEdit::commitText()
{
    const QString digits = digitsOf(text());
    if (digits.isEmpty()) {
        setDate(QDate());
        return;
    }
    const QDate typed = QDate::fromString(text(), format());
    setDate(typed.isValid() ? typed : m_date);
}
