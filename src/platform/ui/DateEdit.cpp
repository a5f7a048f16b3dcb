#include "DateEdit.h"

#include "FocusExit.h"
#include "Messages.h"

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
    FocusExit::onExit(this, [this] { checkTypedDate(); });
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
    // Commit before the exit handlers of the window read the date. A text
    // that is no date stays as typed (the window may only have lost the
    // activation); leaving the field refuses it.
    commitText();
    QLineEdit::focusOutEvent(event);
}

bool DateEdit::commitText()
{
    if (digitsOf(text()).isEmpty()) {
        setDate(QDate());
        return true;
    }
    const QDate typed = QDate::fromString(text(), format());
    if (!typed.isValid())
        return false;
    setDate(typed);
    return true;
}

void DateEdit::checkTypedDate()
{
    if (commitText())
        return;
    // Silently going back to the former date would run a report for a
    // period the user did not ask for.
    Messages::warning(this, QStringLiteral("Data inválida: %1").arg(displayText()));
    FocusExit::setFocus(this);
}
