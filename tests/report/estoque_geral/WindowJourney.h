#pragma once

// The EST03 window over the journeys' database (the statement fixture with
// JourneyData, company 1 in the session), driven as a person drives it: the
// window shown, a field clicked and typed over, the activation given back
// once a modal window has closed.

#include "support/JourneyData.h"
#include "support/StatementFixture.h"
#include "support/Widgets.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace journey
{
// A test's database (its init()).
inline std::unique_ptr<StatementFixture> database()
{
    auto fx = std::make_unique<StatementFixture>();
    addJourneyData(*fx);
    setSessionCompany(fx->database(), 1);
    return fx;
}

// The window shown; false when it did not become active.
inline bool show(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowActive(window);
}

// A closed modal window gives the activation back to the window, as the
// window manager does; false when it did not come back.
inline bool backTo(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A click into a field and the text typed over what it held.
inline QLineEdit *typeInto(QWidget *form, const char *field, const QString &typed)
{
    auto *e = child<QLineEdit>(form, field);
    QTest::mouseClick(e, Qt::LeftButton);
    e->selectAll();
    QTest::keyClicks(e, typed);
    return e;
}

// The same, then Tab.
inline void typeAndLeave(QWidget *form, const char *field, const QString &typed)
{
    QTest::keyClick(typeInto(form, field, typed), Qt::Key_Tab);
}
}
