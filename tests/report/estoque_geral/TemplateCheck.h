#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What the preparation of one statement does with its template: the blocks it
// switches (all off first), the values it gives right after switching a block
// on, the values it gives at every preparation, and the values given before
// the open by the run dispatcher (which must stand outside every block to
// survive the switching).
struct Preparation
{
    QSet<QString> switched;
    QHash<QString, QSet<QString>> givenOnBlock;
    QSet<QString> givenAlways;
    QSet<QString> givenBeforeOpen;
};

// One switchable block of a template as stored.
struct TemplateBlock
{
    QString name;
    qsizetype start = 0;      // position of the start marker
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;    // position of the end marker
    qsizetype end = 0;        // position after the end marker
};

namespace TemplateCheck
{
// Parameter names (upper case) of a piece of SQL by the colon convention:
// outside quoted literals ":NAME" is a parameter and "::" a literal colon.
QSet<QString> parameters(const QString &sql);

// The blocks of a template in text order; malformed marker structure is
// reported in *errors (without the statement name).
QList<TemplateBlock> blocks(const QString &sql, QStringList *errors);

// Every invariant of a stored template, and the agreement between the
// template and its preparation. Each error starts with "NAME: ".
QStringList check(const QString &name, const QString &sql, const Preparation &prep);
}
