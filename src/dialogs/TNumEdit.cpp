/*
 * Implements a right-aligned number box that keeps its value only as its own text: value() parses
 * that text on each call, and setValue() and setDecimals() write it back through plainText().
 * Typed characters are filtered in keyPressEvent(), and those accepted go through insertChecked(),
 * which undoes an insertion too wide for the box. With the focus QLineEdit paints the plain text;
 * without it paintEvent() draws formattedText() instead. Leaving the box runs checkRange(), and a
 * failure brings the focus back instead of emitting exited().
 */
#include "dialogs/TNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(plainText(0));
}

QChar TNumEdit::decimalSeparator() const
{
    const QString d = locale().decimalPoint();
    return d.isEmpty() ? QChar(u'.') : d.front();
}

QString TNumEdit::plainText(double v) const
{
    // QString::number writes '.' in every locale, so the point is swapped for the separator that
    // value() looks for.
    QString s = QString::number(v, 'f', m_decimals);
    if (m_decimals > 0)
        s.replace(u'.', decimalSeparator());
    return s;
}

QString TNumEdit::formattedText() const
{
    if (!m_showSeparator)
        return plainText(value());
    QLocale l = locale();
    // m_showSeparator has already decided, so grouping is forced on even if the widget's locale
    // omits it.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value(), 'f', m_decimals);
}

double TNumEdit::textToValue(const QString &text, QChar sep)
{
    // The leading "0" makes an empty text read as 0. With ',' as separator, "-1.234,5" skips the
    // '.', builds "01234.5" and returns -1234.5.
    QString digits = QStringLiteral("0");
    bool hasSep = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == sep && !hasSep) {
            digits += u'.';
            hasSep = true;
        }
    }
    double v = digits.toDouble();
    // A lone "-" leaves digits at "0", so it gives 0 and not a negative zero.
    if (digits != QLatin1String("0") && text.startsWith(u'-'))
        v = -v;
    return v;
}

double TNumEdit::value() const { return textToValue(text(), decimalSeparator()); }

void TNumEdit::setValue(double v)
{
    // The value is rounded on its way into the text: with 2 decimals, 3.14159 is kept as 3.14. The
    // range is not checked here, only on leaving.
    setText(plainText(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int d)
{
    // The rewrite can lose digits for good: going from 2 decimals to 0 turns 12.34 into 12, and
    // going back gives 12.00.
    const double v = value();
    m_decimals = std::clamp(d, 0, 255);
    setText(plainText(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setAlignment(Qt::Alignment a)
{
    QLineEdit::setAlignment(a);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setShowSeparator(bool s)
{
    m_showSeparator = s;
    update();
}

bool TNumEdit::checkRange() const
{
    // Both bounds at 0, as they start, switch the check off. Otherwise both ends count as inside:
    // 1 to 10 accepts 1 and 10.
    if (m_min == 0 && m_max == 0)
        return true;
    const double v = value();
    return m_min <= v && v <= m_max;
}

void TNumEdit::beep()
{
    emit beeped();
    QApplication::beep();
}

bool TNumEdit::allSelected() const { return hasSelectedText() && selectedText() == text(); }

bool TNumEdit::fits(const QString &t) const
{
    // The box does not scroll sideways while editing.
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, nullptr, this);
    // If the style gives no usable rectangle, the whole widget width stands in; 4 pixels are held
    // back either way.
    const int room = (r.isValid() && r.width() > 0 ? r.width() : width()) - 4;
    return fontMetrics().horizontalAdvance(t) <= room;
}

void TNumEdit::insertChecked(const QString &s)
{
    // insert() replaces the selection and setText() moves the cursor, so text, cursor and
    // selection are saved to be put back. selectionStart() is -1 without a selection.
    const QString before = text();
    const int pos = cursorPosition();
    const int selStart = selectionStart();
    const int selLen = int(selectedText().size());
    insert(s);
    if (!fits(text())) {
        setText(before);
        if (selStart >= 0)
            setSelection(selStart, selLen);
        else
            setCursorPosition(pos);
        beep();
    }
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // These keys bypass the filter and the width check, so pasted text may hold other characters.
    // textToValue() skips them, and the next focusInEvent() rewrites the text from the value.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString t = event->text();
    if (t.isEmpty() || !t.front().isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);   // navigation, Delete, Enter, shortcuts
        return;
    }
    event->accept();
    QChar c = t.front();
    const QChar sep = decimalSeparator();
    // FilterKey
    if (c == u',' || c == u'.')
        c = sep;
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && c != u'-' && c != sep) {
        beep();
        return;
    }
    if (value() < 0 && cursorPosition() == 0 && !hasSelectedText() && c != u'-') {
        beep();   // nothing goes in front of the minus sign
        return;
    }
    if (c == sep && m_decimals == 0) {
        beep();
        return;
    }
    // ToggleSign
    if (c == u'-') {
        // With everything selected, '-' starts a new negative number instead of toggling; value()
        // stays 0 until a digit follows.
        if (allSelected()) {
            insertChecked(QStringLiteral("-"));
            return;
        }
        const double v = value();
        // The cursor moves with the text: '-' in "125" with the cursor at 2 gives "-125" with the
        // cursor at 3, and a second one restores both. A value of 0 has no sign to toggle and is
        // left alone.
        const int pos = cursorPosition();
        QString s = text();
        if (v < 0) {
            s.remove(0, 1);
            setText(s);
            setCursorPosition(std::max(0, pos - 1));
        } else if (v > 0) {
            if (!fits(u'-' + s)) {
                beep();
                return;
            }
            setText(u'-' + s);
            setCursorPosition(pos + 1);
        }
        return;
    }
    // PlaceDecimalSeparator
    if (c == sep) {
        const QString s = text();
        const int at = int(s.indexOf(sep));
        if (!allSelected()) {
            // A number holds one separator, so typing it again only moves the cursor behind the
            // existing one.
            if (at >= 0) {
                deselect();
                setCursorPosition(at + 1);
                return;
            }
            const int pos = cursorPosition();
            // At most m_decimals digits may follow the new separator. With 2 decimals, '.' typed
            // after the 1 of "12345" first cuts the text to "123" and then gives "1.23".
            if (s.size() - pos > m_decimals) {
                setText(s.left(pos + m_decimals));
                setCursorPosition(pos);
            }
        }
        insertChecked(QString(sep));
        return;
    }
    // LimitDecimals
    {
        const QString s = text();
        const int at = int(s.indexOf(sep));
        const int pos = cursorPosition();
        // In a full fraction a typed digit pushes out the last one: with 2 decimals, 9 typed right
        // after the point of "1.23" cuts it to "1.2" and then gives "1.92". At the end of the text
        // the key is refused.
        if (at >= 0 && pos > at && !hasSelectedText() && s.size() - at - 1 >= m_decimals) {
            if (pos < s.size()) {
                setText(s.left(s.size() - 1));
                setCursorPosition(pos);
            } else {
                beep();
                return;
            }
        }
    }
    insertChecked(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    setText(plainText(value()));
    QLineEdit::focusInEvent(event);
    emit entered();
    // Selecting comes after entered(), so a text set by a slot of that signal is selected too.
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason r = event->reason();
    // A popup menu or a switch to another window also takes the focus, but such reasons neither
    // check the range nor emit exited().
    const bool leaving = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
        || r == Qt::OtherFocusReason || r == Qt::ShortcutFocusReason;
    if (leaving && !checkRange()) {
        QLineEdit::focusOutEvent(event);
        if (onOutOfRange)
            onOutOfRange();
        else
            beep();
        // Keep the focus here: the value must be corrected first.
        QTimer::singleShot(0, this, [this] {
            // Runs from the event loop, once the present focus change is over; with the box as
            // context object, it is dropped if the box is destroyed first.
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        selectAll();
        return;
    }
    QLineEdit::focusOutEvent(event);
    update();
    if (leaving)
        emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    const bool had = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!had)
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.setClipRect(r);
    // An alignment set without a horizontal flag puts the number on the right.
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    p.drawText(r, int(h ? h : Qt::AlignRight) | Qt::AlignVCenter, formattedText());
}
