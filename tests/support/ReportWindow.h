#pragma once

// The EST03 window on a host's connection, used as a person uses it (the
// break and the layout chosen with keys and clicks, "Visualiza" clicked), and
// the modal preview it opens watched while the report is laid out in it.

#include "support/AnaliticoText.h"
#include "support/ToolRun.h"
#include "support/Widgets.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

// The modal preview that a click on "Visualiza" opens, watched as a user
// watches it: `whileLayingOut` runs once while pages are still being laid out
// behind the first ones, `onceWhole` once the last page is there (the preview
// still open); the pages are then printed to `pdf` and the preview closed with
// Escape.
struct PreviewWatcher
{
    QTimer timer;
    std::function<void()> whileLayingOut;
    std::function<void()> onceWhole;
    QString pdf;
    bool sawLayout = false;
    bool sawWhole = false;

    explicit PreviewWatcher(const QString &pdfFile) : pdf(pdfFile)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            report::ReportViewer *viewer = preview->viewer();
            const auto pages = viewer->pageModel();
            if (!pages || pages->pageCount() == 0)
                return;
            if (viewer->isGenerating()) {
                if (!sawLayout && whileLayingOut)
                    whileLayingOut();
                sawLayout = true;
                return;
            }
            timer.stop();
            sawWhole = pages->isComplete();
            if (sawWhole && onceWhole)
                onceWhole();
            report::PageRenderer::writePdf(*pages, pdf);
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        timer.start();
    }
};

// The window on the host's connection, as a user leaves it: break "Data de
// Produção", the layout asked for.
struct ReportWindow
{
    TF_REstoqueGeral form;
    MessageRecorder messages;
    QStringList errors;

    ReportWindow(Database &db, bool analitico) : form(db)
    {
        ErrorGuard::setHandler([this](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("the window did not become active");
        auto *quebra = child<QComboBox>(&form, "cmbQuebra");
        quebra->setFocus(Qt::TabFocusReason);
        while (quebra->currentIndex() < 2)
            QTest::keyClick(quebra, Qt::Key_Down);
        // On the mark: a radio button takes a click on its mark and caption only.
        QRadioButton *layout = child<RadioGroup>(&form, "rgTipoRelatorio")->button(analitico ? 0 : 1);
        QTest::mouseClick(layout, Qt::LeftButton, {}, QPoint(6, layout->height() / 2));
    }
    ~ReportWindow() { ErrorGuard::setHandler(nullptr); }

    // "Visualiza" clicked and the report seen through; what the reader finds in it.
    QList<AnaliticoText::Row> visualiza(PreviewWatcher &watcher)
    {
        QTest::mouseClick(child<QToolButton>(&form, "B_Visualiza"), Qt::LeftButton);
        // A run that showed no preview leaves nothing for this watcher to see later.
        watcher.timer.stop();
        return AnaliticoText::rows(tool_run::pdfText(watcher.pdf, true));
    }
};
