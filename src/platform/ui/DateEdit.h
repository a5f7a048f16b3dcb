#pragma once

#include <QDate>
#include <QLineEdit>

// A date field that can be empty ("dd/mm/yyyy", typed through a mask).
// date() is invalid while the field is empty. A typed text that is not a
// date is undone when the field loses the focus: it goes back to the last
// valid date (or to empty).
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
    void commitText();
    QDate m_date;
};
