#pragma once

#include <QString>
#include <QVariant>

class Query;

// The rows of a statement as CSV: a header line of column names, then one
// line per row. Values print as the db layer writes them (db::valueText:
// dates dd/mm/yyyy with hh:mm:ss when they have a time of day, numbers at 15
// significant digits with a dot and no thousands separator). Texts are
// quoted when they hold a comma, a quote or a line break; control characters
// other than tab and line breaks are left out; a text that a spreadsheet
// would run as a formula (it begins with =, +, -, @, a tab or a carriage
// return, goes on after it and is no number) gets a leading apostrophe.
namespace EstoqueGeralCsv
{
QString write(const Query &q);
// One value as write() prints it.
QString field(const QVariant &value);
}
