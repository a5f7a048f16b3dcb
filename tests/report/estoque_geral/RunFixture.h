#pragma once

// The EST03 window and a run of its report on the statement fixture: the
// output step records what a run would show or print, the message boxes are
// recorded, and the filters are set on the controls by name.

#include "support/RunEnv.h"

#include "platform/db/Query.h"
#include "report/estoque_geral/Statements.h"

#include <QToolButton>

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

struct Env : RunEnv
{
    int outputs = 0;
    EstoqueGeralRun::Device device = EstoqueGeralRun::Device::Printer;
    report::Report *report = nullptr;

    Env()
    {
        run.setOutputStep([this](EstoqueGeralRun::Device d, report::Report &r, EstoqueGeralBreak) {
            ++outputs;
            device = d;
            report = &r;
        });
    }
    QObject *imprime() { return w<QToolButton>("B_Imprime"); }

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
