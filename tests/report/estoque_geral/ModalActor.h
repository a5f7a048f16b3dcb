#pragma once

// Answers, while a click or a key waits, every modal window that it opens,
// as a person would: a message box or the error dialog is read and closed
// with its OK button, the preview is closed with Escape. What was seen is
// kept in order ("aviso: ...", "erro: ...", "preview"); `whileOpen` runs
// while each message box is still open, before it is answered.

#include "dialogs/TF_Erro.h"
#include "report/output/TF_Preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

struct ModalActor
{
    QTimer timer;
    QStringList seen;
    std::function<void()> whileOpen;

    ModalActor()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { act(); });
        timer.start();
    }

    bool sawPreview() const { return seen.contains(QStringLiteral("preview")); }
    QStringList messages() const
    {
        QStringList out;
        for (const QString &s : seen)
            if (s != QLatin1String("preview"))
                out << s;
        return out;
    }

private:
    void act()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << QStringLiteral("aviso: ") + box->text();
            if (whileOpen)
                whileOpen();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->reject();
        } else if (auto *erro = qobject_cast<TF_Erro *>(modal)) {
            seen << QStringLiteral("erro: ") + erro->shownMessage();
            QTest::mouseClick(erro->findChild<QAbstractButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        } else if (auto *preview = qobject_cast<TF_Preview *>(modal)) {
            seen << QStringLiteral("preview");
            QTest::keyClick(preview, Qt::Key_Escape);
        }
    }
};
