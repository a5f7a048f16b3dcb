#pragma once

// A CSV file's rows as a spreadsheet reads them: cells split at commas,
// quoted cells with commas, doubled quotes and line breaks inside them.

#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // A line end written the other way.
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    // A last line without its line end.
    if (!row.isEmpty() || !cell.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}
