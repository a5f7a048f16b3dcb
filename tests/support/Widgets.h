#pragma once

// Finding a window's controls by their names, as a person finds them by
// their place, and reading what they show.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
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
