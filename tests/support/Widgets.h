#pragma once

// Finding a window's controls by their names, as a person finds them by
// their place, and reading what they show; finding the windows shown.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QWidget>
#include <QtGlobal>

template<class T = QWidget>
T *child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// The text an edit, a label or a button shows; empty for another control.
inline QString textOf(QWidget *form, const char *name)
{
    QWidget *w = child(form, name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return QString();
}

// The visible top-level windows of a class, by its name (a library loaded at
// run time has its own types, unknown to the test).
inline QList<QWidget *> visibleWindows(const char *className)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            found << w;
    return found;
}

inline QWidget *visibleWindow(const char *className)
{
    return visibleWindows(className).value(0);
}
