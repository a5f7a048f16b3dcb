#include "support/AnaliticoText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace AnaliticoText
{
QList<Row> rows(const QString &text)
{
    // Each page's column captions: the third "Cx" heads the TOTAL boxes.
    static const QRegularExpression captions(QStringLiteral("Data Produ.*\\bCx\\b.*\\bCx\\b.*\\bCx\\b.*M.dia"));
    static const QRegularExpression cx(QStringLiteral("\\bCx\\b"));
    // A summary row: the production date, then only numbers (cells may be blank).
    static const QRegularExpression day(QStringLiteral("\\b\\d{2}/\\d{2}/\\d{4}\\b"));
    static const QRegularExpression numbers(QStringLiteral("^[\\d.,\\s]+$"));
    static const QRegularExpression cell(QStringLiteral("[\\d.,]+"));
    // A line of the label list starts at the margin with a box number; the
    // box numbers are its whole numbers (weights carry a decimal comma).
    static const QRegularExpression labelLine(QStringLiteral("^\\d"));
    static const QRegularExpression boxNumber(QStringLiteral("(?<![\\d.,])\\d+(?![\\d.,])"));
    QList<Row> out;
    double totalColumn = -1;
    for (const QString &line : text.split(u'\n')) {
        if (captions.match(line).hasMatch()) {
            auto it = cx.globalMatch(line);
            for (int i = 0; i < 3 && it.hasNext(); ++i) {
                const QRegularExpressionMatch m = it.next();
                totalColumn = (m.capturedStart() + m.capturedEnd()) / 2.0;
            }
            continue;
        }
        if (labelLine.match(line).hasMatch()) {
            for (auto it = boxNumber.globalMatch(line); it.hasNext() && !out.isEmpty(); it.next())
                ++out.last().listed;
            continue;
        }
        const QRegularExpressionMatch m = day.match(line);
        if (!m.hasMatch() || totalColumn < 0 || !numbers.match(line.mid(m.capturedEnd())).hasMatch())
            continue;
        // The cell under the caption (numbers stand under their captions,
        // give or take the width of a digit or two).
        Row r;
        r.line = line.simplified();
        double nearest = 1e9;
        for (auto it = cell.globalMatch(line, m.capturedEnd()); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            const double distance = std::abs((c.capturedStart() + c.capturedEnd()) / 2.0 - totalColumn);
            if (distance < nearest && distance <= 4) {
                nearest = distance;
                r.boxes = QString(c.captured()).remove(u'.').toInt();
            }
        }
        out.append(r);
    }
    return out;
}

QString contradiction(const QList<Row> &rows)
{
    for (const Row &r : rows)
        if (r.boxes != r.listed)
            return QStringLiteral("\"%1\" says %2 boxes and lists %3 labels").arg(r.line).arg(r.boxes).arg(r.listed);
    return QString();
}

int boxes(const QList<Row> &rows)
{
    int n = 0;
    for (const Row &r : rows)
        n += r.boxes;
    return n;
}
}
