#pragma once

#include <QLineEdit>
#include <functional>

// One-line edit for a number. With the focus it shows the plain number and
// filters the keys (digits, one decimal separator, a sign that toggles);
// without it, it paints the number formatted. Leaving it can check a range.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ value WRITE setValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    Qt::Alignment alignment() const { return QLineEdit::alignment(); }
    void setAlignment(Qt::Alignment a);
    int decimals() const { return m_decimals; }
    void setDecimals(int d);
    double maxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v; }
    double minValue() const { return m_min; }
    void setMinValue(double v) { m_min = v; }
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool s);
    double value() const;
    void setValue(double v);

    // Called when the value is outside the bounds on leaving (otherwise a beep).
    std::function<void()> onOutOfRange;

    // The number read from a text: its digits and first decimal separator, negated by a leading "-".
    static double textToValue(const QString &text, QChar decimalSeparator);
    bool checkRange() const;
    // The text painted without the focus.
    QString formattedText() const;

signals:
    void entered();   // the focus came in
    void exited();    // the focus left for another control and the range check passed
    void beeped();    // a key or a value was refused

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QChar decimalSeparator() const;
    QString plainText(double v) const;
    void beep();
    bool allSelected() const;
    bool fits(const QString &text) const;
    void insertChecked(const QString &s);

    int m_decimals = 2;
    double m_max = 0;
    double m_min = 0;
    bool m_showSeparator = true;
};
