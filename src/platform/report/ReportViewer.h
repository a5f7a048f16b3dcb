#pragma once

#include "platform/report/PageModel.h"

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QTimer;
class QScrollBar;
class QTreeWidget;
class QListWidget;
class QLineEdit;
class QTabWidget;

namespace report
{
class Report;
class ReportGenerator;
class PageView;
class OutlinePane;
class FindPane;

// Shows a generated report one page at a time, drawn on demand from the page
// model (no page is kept as a bitmap), with zoom modes, an outline pane of the
// groups, page thumbnails and text search. Generation shows the first page as
// soon as it is laid out and goes on in the background (in slices on the
// event loop: handlers and queries stay on this thread), with progress and a
// button to stop it; a stopped report can be generated on to its end.
// Only a whole report is printed: printing a report that is not whole yet
// first lays out the rest.
class ReportViewer : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // The report that generate() lays out; the viewer does not own it.
    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Starts generating the attached report and returns once its first page
    // shows; the rest follows in the background. Errors up to the first page
    // propagate; later ones go to the error handler.
    void generate();
    // Stops generating ("Cancelar"); the pages laid out so far stay, and
    // continueGeneration goes on from there ("Continuar").
    void cancelGeneration();
    void continueGeneration();
    // Stops for good, without a word (the window is going away).
    void discardGeneration();
    bool isGenerating() const { return m_gen && !m_stopped; }
    bool isStopped() const { return m_gen && m_stopped; }
    // Every page is laid out: page counts are known.
    bool isComplete() const;
    // Receives an error raised while generating in the background (default: the status line shows it).
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) { m_onError = std::move(handler); }
    void setPageModel(std::shared_ptr<PageModel> model);
    std::shared_ptr<PageModel> pageModel() const { return m_model; }

    // Pages laid out so far.
    int pageCount() const;
    int absolutePageNo() const { return m_page + 1; }   // 1-based; 0 when empty
    void gotoPage(int pageNo);                          // 1-based, clamped to the report
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    // Effective zoom in percent of the real paper size.
    double zoomPercent() const;

    QScrollBar *verticalScrollBar() const;
    QScrollBar *horizontalScrollBar() const;
    int visibleHeight() const;
    QString statusText() const { return m_status; }

    // Prints the whole report through the print dialog (which also offers a
    // PDF file). A report not yet whole is laid out to its end first, with its
    // progress shown, and the dialog opens then; stopping that cancels the
    // print (printRefused says so), as does a report whose generation failed.
    // Throws std::runtime_error with the reason when the printer or the file fails.
    void print();
    bool isPrintPending() const { return m_printPending; }

    QTabWidget *panes() const { return m_tabs; }
    QTreeWidget *outlineView() const;
    QListWidget *thumbnailView() const { return m_thumbs; }
    FindPane *findPane() const { return m_find; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *continueButton() const { return m_continue; }
    QProgressBar *progressBar() const { return m_progress; }
    QLineEdit *findEdit() const;
    // Searches the pages for a text; returns the number of hits and shows the first.
    int find(const QString &text);
    // Where a hit is drawn in the page view's viewport; empty when its page is not shown.
    QRectF hitRect(int index) const;

signals:
    void pageChanged(int pageNo);
    void statusChanged(const QString &text);
    // Pages came in, or the report became whole.
    void pagesChanged(int count);
    // Generation ended: the report is whole, or failed.
    void generationFinished();
    // A print asked for cannot be done; the reason is for the user.
    void printRefused(const QString &reason);

private:
    void setStatus(const QString &s);
    void rebuildPanes();
    void syncPanes();
    void generateSlice();
    bool runGenerator(int budgetMs);
    // Slices run again, with the bar showing progress and "Cancelar".
    void resume();
    void stopGeneration();
    // The generator goes; the pages stay.
    void endGeneration();
    void completeGeneration();
    void failGeneration();
    void showProgress();
    QString runningStatus() const;
    void printWhole();
    void showHit(int index);
    double pxPerMm() const;

    Report *m_report = nullptr;
    std::shared_ptr<PageModel> m_model;
    int m_page = -1;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    QString m_status;
    PageView *m_view = nullptr;
    QTabWidget *m_tabs = nullptr;
    OutlinePane *m_outline = nullptr;
    QListWidget *m_thumbs = nullptr;
    FindPane *m_find = nullptr;
    QWidget *m_busy = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_continue = nullptr;
    QTimer *m_slices = nullptr;
    std::unique_ptr<ReportGenerator> m_gen;
    std::function<void(std::exception_ptr)> m_onError;
    bool m_inSlice = false;        // the generator is laying out rows (handlers may run event loops)
    bool m_cancelPending = false;
    bool m_stopped = false;        // the generator waits for "Continuar"
    bool m_printPending = false;   // the print dialog opens once the report is whole
    int m_thumbsShown = 0;
    friend class PageView;
};
}
