#pragma once

#include <QString>

class QPrinter;

namespace report
{
// Where a print to a file goes unless the user picks another place:
// "Report.pdf" in the user's Documents folder, or in the home folder where
// there is no such folder (a file in a folder that does not exist is one the
// print dialog refuses as not writable).
QString defaultOutputFile();

// On a machine without printers a printer prints to that PDF file.
void setDefaultOutput(QPrinter &printer);
}
