#include "FocusExit.h"

#include "ErrorGuard.h"
#include "Messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace
{
int g_exitDepth = 0;
// Exit handlers that kept the focus in their control (FocusExit::setFocus).
quint64 g_focusKept = 0;
// Exit handlers that failed or refused their value.
quint64 g_refusals = 0;

class FocusWatcher : public QObject
{
public:
    FocusWatcher(QWidget *control, QEvent::Type type, std::function<void()> handler)
        : QObject(control), m_control(control), m_type(type), m_handler(std::move(handler))
    {
        setObjectName(QStringLiteral("FocusExitWatcher"));
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control || event->type() != m_type)
            return false;
        auto *fe = static_cast<QFocusEvent *>(event);
        if (!FocusExit::isExitReason(fe->reason()))
            return false;
        // A hidden window is closing or being destroyed: nothing to leave.
        if (!m_control->window()->isVisible())
            return false;
        const bool isExit = m_type == QEvent::FocusOut;
        if (!isExit) {
            ErrorGuard::run(m_control->window(), m_handler);
            return false;
        }
        const quint64 messages = Messages::shownCount();
        const quint64 kept = g_focusKept;
        ++g_exitDepth;
        const bool ok = ErrorGuard::run(m_control->window(), m_handler);
        // A failed exit keeps the focus, as a refused value does: the user
        // corrects the field at once, and leaving the next field (which may
        // read this one) does not repeat the error.
        if (!ok)
            FocusExit::setFocus(m_control);
        --g_exitDepth;
        if (!ok || Messages::shownCount() != messages || g_focusKept != kept)
            ++g_refusals;
        return false;
    }

private:
    QWidget *m_control;
    QEvent::Type m_type;
    std::function<void()> m_handler;
};
}

namespace FocusExit
{
bool isExitReason(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

void onExit(QWidget *control, std::function<void()> handler)
{
    new FocusWatcher(control, QEvent::FocusOut, std::move(handler));
}

void onEnter(QWidget *control, std::function<void()> handler)
{
    new FocusWatcher(control, QEvent::FocusIn, std::move(handler));
}

void detachAll(QWidget *root)
{
    const QList<QObject *> watchers = root->findChildren<QObject *>(QStringLiteral("FocusExitWatcher"));
    for (QObject *w : watchers)
        delete w;
}

bool inExitHandler()
{
    return g_exitDepth > 0;
}

bool leave(QWidget *control)
{
    if (!control)
        return true;
    const quint64 refusals = g_refusals;
    control->clearFocus();
    return g_refusals == refusals;
}

void setFocus(QWidget *control)
{
    if (!control)
        return;
    if (g_exitDepth == 0) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    ++g_focusKept;
    // Qt is between the FocusOut of the old control and the FocusIn of the
    // new one; moving the focus now would send the new control an exit it
    // never entered. Undo the move afterwards with a reason that is no exit.
    QPointer<QWidget> target(control);
    QTimer::singleShot(0, control, [target] {
        if (target && target->isEnabled() && target->isVisible())
            target->setFocus(Qt::ActiveWindowFocusReason);
    });
}
}
