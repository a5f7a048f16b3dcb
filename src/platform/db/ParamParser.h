#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace dbdetail {

// Result of reading a statement by the colon convention.
struct ParsedSql
{
    // The text for SQLite: each ":NAME" replaced by "?N" (N = 1-based index of
    // the name in names), each "::" by ":".
    QString positional;
    // Parameter names in order of first occurrence, spelled as first written.
    // Names compare case-insensitively.
    QStringList names;
    // Upper-case name -> index in names.
    QHash<QString, qsizetype> index;

    bool contains(const QString &name) const { return index.contains(name.toUpper()); }
};

// Outside quoted literals (single or double quotes) ":NAME" is a parameter
// (NAME: letters, digits, underscores) and "::" is one literal ':'. Inside
// quotes nothing is special. Comments do not hide parameters (the off form
// of a switched block doubles its colons for that reason), but a quote inside
// a comment opens no literal.
ParsedSql parseParams(const QString &sql);

} // namespace dbdetail
