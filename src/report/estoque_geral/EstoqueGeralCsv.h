#pragma once

#include <QString>
#include <QVariant>

class Query;

// The rows of a statement as CSV: a header line of column names, then one
// line per row. A value that is a date (the db layer types date columns)
// prints dd/mm/yyyy, with hh:mm:ss when it has a time of day; numbers with a
// dot as decimal separator and no thousands separator, whatever the column's
// name; texts quoted when they hold a comma, a quote or a line break.
namespace EstoqueGeralCsv
{
QString write(const Query &q);
// One value as write() prints it.
QString field(const QVariant &value);
}
