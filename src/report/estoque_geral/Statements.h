#pragma once

#include <QString>
#include <QStringList>

// The SQL statements of the stock report, embedded as resources
// (sql/NAME.sql). A statement is named after its query component: Q_Linha,
// Q_LinhaAna, qryLinhaAbate ... Texts are stored with every switchable block
// in the on form; the query preparation switches them before each open.
namespace Statements
{
// Every statement, sorted by name.
QStringList names();
bool contains(const QString &name);

// The statement's text, lines separated by '\n'. Throws std::invalid_argument
// for an unknown name.
QString text(const QString &name);
// The same text as lines (for Query::setSql).
QStringList lines(const QString &name);

// Names of the switchable blocks of a template text, in order of first
// occurrence. A block is recognised by its start marker in either form
// ("/*NAME(I)*/" on, "/*NAME(R)" off).
QStringList blockNames(const QString &sqlText);
}
