#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class QWidget;

// The filter options of est03-report, one row each: the option, the control
// of the EST03 window it fills and how a value of it is typed there. The form
// is filled as a person fills it: the focus comes into each control as with a
// click (the control left behind runs its exit handler), the value is typed,
// and Tab moves on, in the form's tab order (the order of the table).
namespace form_options
{
// Bad arguments: reported by main(), which exits with 2 once everything is
// released (exiting from here would leave the application alive).
struct UsageError
{
    QString message;
};
[[noreturn]] void usage(const QString &message);

enum class Kind {
    Code,          // a whole number typed into an edit
    CheckedCode,   // a check box, then a whole number typed into the edit it enables
    Text,          // a text typed into an edit
    Lines,         // repeated values, one line each of a memo
    CodeLines,     // the same, each a whole number
    Switch,        // a check box checked
    Choice,        // a radio group item, by word
    Break,         // the item of the break combo box
    Period,        // a check box and two dates FIRST:LAST
    Range,         // two whole numbers FIRST:LAST into two edits
    BaseDate,      // a check box and a date "dd/mm/yyyy hh:nn" (00:00)
    Classes,       // the product class check boxes named
};

struct Row
{
    const char *name;
    const char *help;
    const char *valueName;       // null: a switch
    Kind kind;
    const char *control;         // the control filled (the check box of CheckedCode, Period, BaseDate)
    const char *second = nullptr;   // the edit of CheckedCode and BaseDate, the first date or edit of Period/Range
    const char *third = nullptr;    // the last date or edit of Period/Range
    const char *choices = nullptr;  // Choice: the words of the items, in order, comma-separated
};

// Every filter option, in the form's tab order.
const QList<Row> &rows();

// Adds the table's options to p; one option per row, in order.
QList<QCommandLineOption> addOptions(QCommandLineParser &p);

// Checks every given value for its kind before anything is opened.
void checkValues(const QCommandLineParser &p, const QList<QCommandLineOption> &options);

// Fills form with every given option, row by row.
void fill(QWidget &form, const QCommandLineParser &p, const QList<QCommandLineOption> &options);
}
