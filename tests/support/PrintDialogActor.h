#pragma once

// Answers the print dialog whenever it opens (a report laid out to its end
// first opens it later than the click): the file name typed, OK clicked, as a
// person prints to a PDF file. On a machine with a printer the choice is made
// the file too, so that nothing reaches a real printer.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

class PrintDialogActor
{
public:
    explicit PrintDialogActor(const QString &file) : m_file(file)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start();
    }
    bool seen() const { return m_seen; }
    bool accepted() const { return m_accepted; }

private:
    void act()
    {
        auto *dlg = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        m_timer.stop();
        m_seen = true;
        if (auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("filename")); name && name->isEnabled())
            name->setText(m_file);
        QObject::connect(dlg, qOverload<QPrinter *>(&QPrintDialog::accepted), [this](QPrinter *printer) {
            m_accepted = true;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_file);
        });
        auto *buttons = dlg->findChild<QDialogButtonBox *>();
        if (QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
            ok->click();
        else
            dlg->reject();
    }

    QString m_file;
    QTimer m_timer;
    bool m_seen = false;
    bool m_accepted = false;
};
