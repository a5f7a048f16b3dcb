#pragma once

#include <QList>
#include <QString>

// What a reader finds in the report by production date (break 2) in the
// layout Analítico, read from its PDF with pdftotext -layout: each summary
// row (a product on a day) with the boxes of its TOTAL column, and the labels
// listed under it (which may go on over a page break).
namespace AnaliticoText
{
struct Row
{
    QString line;       // the summary row as printed
    int boxes = 0;      // its TOTAL boxes
    int listed = 0;     // labels listed under it
};

// Of the PDF's text as pdftotext -layout gives it (tool_run::pdfText).
QList<Row> rows(const QString &text);
// The first row whose count and list disagree, said as a reader would; empty
// when every row agrees.
QString contradiction(const QList<Row> &rows);
// The boxes of every row.
int boxes(const QList<Row> &rows);
}
