#pragma once

#include <QString>
#include <QStringList>

class Query;

// Switchable blocks of the SQL templates.
//
// A block named N is either on:
//     /*N(I)*/ live SQL with :PARAMS /*N(F)*/
// or off, the whole block one comment whose colons are doubled, so that its
// parameters are no parameters of the statement:
//     /*N(R) SQL with ::PARAMS N(R)*/
// Templates are stored on; blocks never nest, hold no comment of their own,
// and no block name is the tail of another.

// text with every occurrence of find replaced by replacement, left to right,
// non-overlapping, the inserted text never searched again. An empty find
// returns text unchanged.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);

// Puts every block of every name in names into the on form (on = true) or the
// off form. Blocks already in that form and names without blocks are left
// alone; markers match with their exact case. The query's text is read once
// and set once (also when nothing changed), so its parameters are re-derived
// once.
void SetSqlSwitches(Query &query, const QStringList &names, bool on);
