#pragma once

#include "platform/report/PageModel.h"

#include <QWidget>
#include <memory>

class QAbstractScrollArea;
class QScrollBar;
class QTreeWidget;
class QListWidget;
class QLineEdit;
class QTabWidget;

namespace report
{
class Report;
class PageView;

// Shows a generated report one page at a time, drawn on demand from the page
// model (no page is kept as a bitmap), with zoom modes, an outline pane of the
// groups, page thumbnails and text search.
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
    // Generates the attached report into the viewer (errors propagate).
    void generate();
    void setPageModel(std::shared_ptr<PageModel> model);
    std::shared_ptr<PageModel> pageModel() const { return m_model; }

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
    QLineEdit *findEdit() const { return m_find; }
    // Searches the pages for a text; returns the number of hits and shows the first.
    int find(const QString &text);

signals:
    void pageChanged(int pageNo);
    void statusChanged(const QString &text);

private:
    void setStatus(const QString &s);
    void rebuildPanes();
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
    friend class PageView;
};
}
