#pragma once

// A PDF file's text as a reader gets it: poppler's pdftotext, in layout.

#include <QProcess>
#include <QStringList>

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One text a page (pdftotext ends each page with a form feed).
inline QStringList pdfPages(const QString &pdf)
{
    return pdfText(pdf).split(QChar(u'\f'), Qt::SkipEmptyParts);
}
