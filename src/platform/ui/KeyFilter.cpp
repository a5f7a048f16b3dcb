/*
 * Restricts typing in a widget with an event filter that swallows key presses carrying a printable
 * character outside an allowed set. accept() creates the filter as a child of the field, so it
 * lives exactly as long as the field does.
 */
#include "KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace
{
class CharacterFilter : public QObject
{
public:
    CharacterFilter(QWidget *field, QString allowed)
        : QObject(field), m_allowed(std::move(allowed))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = ke->text();
        if (text.isEmpty())
            return false;
        // One refused character drops the whole key press, while non-printable ones pass. With
        // digits(), "a" is swallowed and "7" goes on to the field.
        for (QChar c : text)
            if (c.isPrint() && !m_allowed.contains(c))
                return true;   // dropped
        return false;
    }

private:
    QString m_allowed;
};
}

namespace KeyFilter
{
void accept(QWidget *field, const QString &characters)
{
    new CharacterFilter(field, characters);
}

QString digits()
{
    return QStringLiteral("0123456789");
}

QString signedDigits()
{
    return QStringLiteral("0123456789-");
}
}
