#pragma once

// The EST03 window and a run of its report on the statement fixture, with
// the message boxes recorded and the filters set on the controls by name (as
// the tests find widgets). RunEnv leaves the output step to the test;
// ReportEnv lays the report out into pages.

#include "support/StatementFixture.h"

#include "platform/report/PageModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

struct RunEnv
{
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    EstoqueGeralRun run{form, fx.database()};
    MessageRecorder messages;

    template<class W> W *w(const char *name)
    {
        W *x = form.findChild<W *>(QLatin1String(name));
        if (!x)
            qFatal("no control %s", name);
        return x;
    }
    void set(const QString &name, const QVariant &v)
    {
        QObject *o = form.findChild<QObject *>(name);
        if (auto *c = qobject_cast<QCheckBox *>(o))
            c->setChecked(v.toBool());
        else if (auto *d = qobject_cast<DateEdit *>(o))
            d->setDate(v.toDate());
        else if (auto *e = qobject_cast<QLineEdit *>(o))
            e->setText(v.toString());
        else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            m->setPlainText(v.toString());
        else if (auto *r = qobject_cast<RadioGroup *>(o))
            r->setItemIndex(v.toInt());
        else if (auto *cb = qobject_cast<QComboBox *>(o))
            cb->setCurrentIndex(v.toInt());
        else if (auto *l = qobject_cast<QLabel *>(o))
            l->setText(v.toString());
        else
            qFatal("cannot set %s", qPrintable(name));
    }
    void setAll(const QVariantMap &m)
    {
        for (auto it = m.begin(); it != m.end(); ++it)
            set(it.key(), it.value());
    }
    QObject *visualiza() { return form.visualizaButton(); }
    // A run as from "Visualiza" (or from sender).
    void go(QObject *sender = nullptr) { run.Imprime_Visualiza(sender ? sender : visualiza()); }
};

struct ReportEnv : RunEnv
{
    std::unique_ptr<report::PageModel> pages;
    report::Report *shown = nullptr;

    ReportEnv()
    {
        run.setOutputStep([this](EstoqueGeralRun::Device, report::Report &r, EstoqueGeralBreak) {
            shown = &r;
            pages = run.generate(r);
        });
    }
    void go()
    {
        pages.reset();
        RunEnv::go();
    }
    QStringList texts(int page = 0) const { return pages ? pages->pageTexts(page) : QStringList(); }
    QStringList allTexts() const
    {
        QStringList all;
        for (int i = 0; pages && i < pages->pageCount(); ++i)
            all += pages->pageTexts(i);
        return all;
    }
};
