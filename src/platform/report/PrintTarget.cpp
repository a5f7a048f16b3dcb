#include "platform/report/PrintTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace report
{
QString defaultOutputFile()
{
    // The Documents folder is only a name from the desktop's settings (or
    // ~/Documents); it may never have been made.
    const QFileInfo documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString folder = documents.isDir() && documents.isWritable() ? documents.absoluteFilePath() : QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

void setDefaultOutput(QPrinter &printer)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(defaultOutputFile());
}
}
