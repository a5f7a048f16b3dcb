#pragma once

// Acts on the first visible lookup dialog of a class while the click (or F3)
// that opened it waits: optionally looks at it first, then picks the rows
// whose cells hold the codes (in that order) and presses OK, or cancels when
// no code is given.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <functional>

struct LookupActor
{
    QTimer timer;
    bool acted = false;
    std::function<void(QDialog *)> look;

    LookupActor(const char *dialogClass, const char *grid, QStringList codes,
                std::function<void(QDialog *)> lookFirst = {})
        : look(std::move(lookFirst))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [=, this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<QDialog *>(w);
                if (!dlg || !dlg->isVisible() || qstrcmp(dlg->metaObject()->className(), dialogClass) != 0)
                    continue;
                acted = true;
                timer.stop();
                if (look)
                    look(dlg);
                if (codes.isEmpty()) {
                    dlg->findChild<QAbstractButton *>("B_Cancela")->click();
                    return;
                }
                auto *view = dlg->findChild<QTableView *>(QLatin1String(grid));
                QAbstractItemModel *m = view->model();
                for (const QString &code : codes)
                    for (int r = 0; r < m->rowCount(); ++r)
                        for (int c = 0; c < m->columnCount(); ++c)
                            if (!view->isColumnHidden(c) && m->index(r, c).data().toString() == code) {
                                view->selectionModel()->setCurrentIndex(m->index(r, c),
                                                                        QItemSelectionModel::NoUpdate);
                                view->selectionModel()->select(m->index(r, c), QItemSelectionModel::Select
                                                                                   | QItemSelectionModel::Rows);
                                c = m->columnCount();
                                r = m->rowCount();
                            }
                dlg->findChild<QAbstractButton *>("B_OK")->click();
                return;
            }
        });
        timer.start();
    }
};
