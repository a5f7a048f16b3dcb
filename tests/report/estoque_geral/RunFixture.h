#pragma once

// The EST03 window and a run of its report on the statement fixture: the
// output step records what a run would show or print, the message boxes are
// recorded, and the filters are set on the controls by name.

#include "StatementFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/Statements.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

// Blocks of a statement's current text that are on.
inline QStringList blocksOn(const Query &q)
{
    QStringList on;
    const QString text = q.sqlText();
    for (const QString &b : Statements::blockNames(Statements::text(q.name())))
        if (text.contains(QStringLiteral("/*%1(I)*/").arg(b)))
            on << b;
    on.sort();
    return on;
}

struct Env
{
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    EstoqueGeralRun run{form, fx.database()};
    MessageRecorder messages;
    int outputs = 0;
    EstoqueGeralRun::Device device = EstoqueGeralRun::Device::Printer;
    report::Report *report = nullptr;

    Env()
    {
        run.setOutputStep([this](EstoqueGeralRun::Device d, report::Report *r, int) {
            ++outputs;
            device = d;
            report = r;
        });
    }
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
    QObject *visualiza() { return w<QToolButton>("B_Visualiza"); }
    QObject *imprime() { return w<QToolButton>("B_Imprime"); }
    void go(QObject *sender = nullptr) { run.Imprime_Visualiza(sender ? sender : visualiza()); }

    QVariantList inList(int key)
    {
        Query q(fx.database());
        q.setSql({QStringLiteral("SELECT NUMERO, CARACTER FROM NUVRA.CLAUSULA_IN WHERE CHAVE = :K ORDER BY ROWID")});
        q.setParam(QStringLiteral("K"), key);
        q.open();
        QVariantList out;
        for (q.first(); !q.eof(); q.next())
            out << (q.isNull(QStringLiteral("NUMERO")) ? q.value(QStringLiteral("CARACTER")) : q.value(QStringLiteral("NUMERO")));
        return out;
    }
};
