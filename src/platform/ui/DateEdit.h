#pragma once

#include <QDate>
#include <QLineEdit>

// A date field that can be empty ("dd/mm/yyyy", typed through a mask).
// date() is invalid while the field is empty. A typed text that is no date
// (31/02/2026, a day left half typed) is refused when the field is left:
// "Data inválida: " and the text, the text stays and the focus with it, and
// date() keeps the last valid date.
class DateEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)

public:
    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);
    bool isEmpty() const;
    // Empties the field (no date).
    void clearDate();

    static QString format() { return QStringLiteral("dd/MM/yyyy"); }

signals:
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Takes the typed text when it is a date or empty; false for any other text.
    bool commitText();
    void checkTypedDate();
    QDate m_date;
};
