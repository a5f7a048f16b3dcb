#pragma once

#include <Qt>
#include <functional>

class QWidget;

// The "exit" and "enter" events of a control: the focus leaving it for (or
// coming to it from) another control of the same window. Qt also moves the
// focus when the window is deactivated or a popup opens; those moves are not
// exits, so only the Tab, Backtab, mouse and programmatic reasons count.
// Handlers run through ErrorGuard: an exception never leaves the focus event.
// An exit handler that fails has its error reported and keeps the focus in
// its control.
namespace FocusExit
{
bool isExitReason(Qt::FocusReason reason);

void onExit(QWidget *control, std::function<void()> handler);
void onEnter(QWidget *control, std::function<void()> handler);

// Removes the exit and enter handlers of every control under root. A window
// calls it first thing in its destructor: Qt moves the focus out of a dying
// control, and no handler may run on a half-destroyed window.
void detachAll(QWidget *root);

// True while an exit handler runs (the focus is between two controls).
bool inExitHandler();

// Takes the focus out of control, as clearFocus does, so that its exit
// handler runs, and tells whether the control took its value: false when
// the handler failed (its error was reported) or refused the value (showed a
// message or kept the focus). A control without exit handler takes any value.
bool leave(QWidget *control);

// Puts the focus on a control. Called from an exit handler, the move is made
// once the current focus change has finished, and the control that received
// the focus in between does not see an exit of its own (the move is undone,
// not a new one); the handler has then refused its value (see leave()).
void setFocus(QWidget *control);
}
