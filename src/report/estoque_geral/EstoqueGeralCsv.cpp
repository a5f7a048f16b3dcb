#include "report/estoque_geral/EstoqueGeralCsv.h"

#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/report/Format.h"

namespace EstoqueGeralCsv
{
namespace
{
bool isText(const QVariant &value)
{
    const int t = value.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray;
}

// A lone sign ("-" for a traceability code there is none of) is no formula.
bool runsAsFormula(const QString &s)
{
    if (s.size() < 2)
        return false;
    const QChar c = s.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r')
        return false;
    return !oracle::text::parseNumber(s).has_value();
}
}

QString field(const QVariant &value)
{
    QString s = db::valueText(value);
    if (!isText(value))
        return s;
    // Of the control characters only tab, LF and CR stay (a line break inside
    // a cell is quoted below).
    s = report::format::withoutControls(s, u"\t\n\r");
    if (runsAsFormula(s))
        s.prepend(u'\'');
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')) {
        s.replace(u'"', QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    return s;
}

QString write(const Query &q)
{
    const QStringList names = q.fieldNames();
    QString out = names.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantList &row : q.rows()) {
        QStringList cells;
        for (int i = 0; i < names.size(); ++i)
            cells << field(i < row.size() ? row[i] : QVariant());
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}
}
