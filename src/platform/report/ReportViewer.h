#pragma once

#include "platform/report/PageModel.h"

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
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

// Shows a generated report one page at a time, drawn on demand from the page
// model (no page is kept as a bitmap), with zoom modes, an outline pane of the
// groups, page thumbnails and text search. Generation shows the first page as
// soon as it is laid out and goes on in the background (in slices on the
// event loop: handlers and queries stay on this thread), with progress and a
// button to stop it.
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
    // Lays out the rest of the report now (printing needs every page).
    void finishGeneration();
    // Stops generating; the pages laid out so far stay.
    void cancelGeneration();
    bool isGenerating() const { return m_gen != nullptr; }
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

    // Prints through the print dialog (which also offers a PDF file). Throws
    // std::runtime_error with the reason when the printer or the file fails.
    void print();

    QTreeWidget *outlineView() const { return m_outline; }
    QListWidget *thumbnailView() const { return m_thumbs; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    QLineEdit *findEdit() const { return m_find; }
    // Searches the pages for a text; returns the number of hits and shows the first.
    int find(const QString &text);

signals:
    void pageChanged(int pageNo);
    void statusChanged(const QString &text);
    // Pages came in, or the report became whole.
    void pagesChanged(int count);
    void generationFinished();

private:
    void setStatus(const QString &s);
    void rebuildPanes();
    void syncPanes();
    void generateSlice();
    bool runGenerator(int budgetMs);
    void endGeneration(const QString &status);
    double pxPerMm() const;

    Report *m_report = nullptr;
    std::shared_ptr<PageModel> m_model;
    int m_page = -1;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    QString m_status;
    PageView *m_view = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTreeWidget *m_outline = nullptr;
    QListWidget *m_thumbs = nullptr;
    QLineEdit *m_find = nullptr;
    QListWidget *m_hits = nullptr;
    QWidget *m_busy = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer *m_slices = nullptr;
    std::unique_ptr<ReportGenerator> m_gen;
    std::function<void(std::exception_ptr)> m_onError;
    bool m_inSlice = false;        // the generator is laying out rows (handlers may run event loops)
    bool m_cancelPending = false;
    // The panes follow the model: what they show of it so far.
    int m_thumbsShown = 0;
    size_t m_outlineShown = 0;
    std::vector<QTreeWidgetItem *> m_outlineStack;   // open group items; the root is null
    friend class PageView;
};
}
