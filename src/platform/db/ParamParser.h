#pragma once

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
};

// Outside quoted literals (single or double quotes) ":NAME" is a parameter
// (NAME: letters, digits, underscores) and "::" is one literal ':'. Inside
// quotes nothing is special. Comments are not special either: the off form of
// a switched block doubles its colons for that reason.
ParsedSql parseParams(const QString &sql);

} // namespace dbdetail
