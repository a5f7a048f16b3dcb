/*
 * Shows a report's pages while they are still being laid out, with an outline, thumbnails and a
 * search beside the page. generate() lays out rows until the first page exists, then a timer runs
 * the generator in short slices; after each one syncPanes() brings the panes up to the model's
 * page count. A generation is running, stopped (the generator is kept and can go on) or over (no
 * generator). Handlers may run an event loop inside a slice, so m_inSlice guards the calls that
 * would replace the generator under way. Printing waits for a complete model and is remembered in
 * m_printPending until then.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintTarget.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ViewerPanes.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <stdexcept>

namespace report
{
namespace
{
// Pixels left free on each side of the sheet. Scroll ranges, the sheet's origin and the fitting
// zoom modes all count it, so they must agree on it.
constexpr int kDeadSpace = 30;
// Layout time per slice in the background: short enough to keep the window responsive.
constexpr int kSliceMs = 30;
// Every hit on the page shown, and the current one stronger.
const QColor kHit(255, 220, 0, 110);
const QColor kCurrentHit(255, 120, 0, 150);

QString pagesText(int n) { return QStringLiteral("%1 página(s)").arg(n); }
QString stoppedText(int n) { return QStringLiteral("Geração interrompida: %1").arg(pagesText(n)); }
}

class PageView : public QAbstractScrollArea
{
public:
    explicit PageView(ReportViewer *v) : QAbstractScrollArea(v), m_v(v)
    {
        viewport()->setBackgroundRole(QPalette::Button);
        viewport()->setAutoFillBackground(true);
        setFocusPolicy(Qt::NoFocus);
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setSingleStep(20);
    }

    // Must run after a change of model, zoom or viewport size. With A4 at 4 pixels per mm the
    // sheet and its margins take 210 * 4 + 60 = 900 pixels; a viewport 700 wide then scrolls from
    // 0 to 200.
    void updateRanges()
    {
        const PageModel *m = m_v->m_model.get();
        if (!m || m->pageCount() == 0) {
            verticalScrollBar()->setRange(0, 0);
            horizontalScrollBar()->setRange(0, 0);
            viewport()->update();
            return;
        }
        const double s = m_v->pxPerMm();
        const int w = int(m->paperWidth * s) + 2 * kDeadSpace;
        const int h = int(m->paperHeight * s) + 2 * kDeadSpace;
        // A sheet smaller than the viewport would give a negative range, hence the floor of 0.
        horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

    // The paper's top-left corner in the viewport.
    QPointF origin() const
    {
        const PageModel *m = m_v->m_model.get();
        const double paperWidth = m ? m->paperWidth * m_v->pxPerMm() : 0;
        double x = kDeadSpace - horizontalScrollBar()->value();
        // A sheet that fits with its margins is centred: 840 pixels in a viewport of 1000 start at
        // 80. At exactly 900 both formulas give 30, so the sheet does not jump when the window is
        // resized across that width.
        if (paperWidth + 2 * kDeadSpace < viewport()->width())
            x = (viewport()->width() - paperWidth) / 2;
        return QPointF(x, kDeadSpace - verticalScrollBar()->value());
    }

    // Where hit `index` is drawn in the viewport; empty when its page is not shown.
    QRectF hitRect(size_t index) const
    {
        // Hit numbers count over the whole search, the cached rectangles over one page. With first
        // 12 and three rectangles, hit 14 is the third and hit 15 gives an empty rectangle.
        const ShownHits &shown = shownHits();
        if (index < shown.first || index - shown.first >= shown.rects.size())
            return {};
        // The cache is relative to the paper's corner, so scrolling needs no new measuring; the
        // scroll position enters here.
        return shown.rects[index - shown.first].translated(origin());
    }
    // The search's hits are new.
    void forgetHits() { m_shown.known = false; }

protected:
    void resizeEvent(QResizeEvent *) override { updateRanges(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        const PageModel *m = m_v->m_model.get();
        if (!m || m_v->m_page < 0 || m_v->m_page >= m->pageCount())
            return;
        const double s = m_v->pxPerMm();
        const QPointF o = origin();
        const QRectF sheet(o, QSizeF(m->paperWidth * s, m->paperHeight * s));
        p.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        p.fillRect(sheet, palette().color(QPalette::Base));
        // Keeps page content and hit marks from spilling over the margins around the sheet.
        p.setClipRect(sheet);
        PageRenderer::drawPage(p, *m, m_v->m_page, o, s);
        const ShownHits &shown = shownHits();
        const int current = m_v->m_find->current();
        // Hits are painted over the page, so their colours are translucent to leave the text
        // readable.
        for (size_t i = 0; i < shown.rects.size(); ++i)
            p.fillRect(shown.rects[i].translated(o), int(shown.first + i) == current ? kCurrentHit : kHit);
    }

private:
    // The hits of the page shown, from the paper's top-left corner: worked
    // out in one go and kept while the page, the zoom and the hits stay (and
    // the page counts its late values print: new pages, the report whole).
    struct ShownHits
    {
        bool known = false;
        int page = -1;
        double pxPerMm = 0;
        int dpi = 0;
        int pageCount = 0;
        bool complete = false;
        size_t first = 0;             // the page's first hit among the search's
        std::vector<QRectF> rects;    // its hits, in order
    };

    // Returns the cached hits when nothing in the key has changed, otherwise measures them again.
    // Painting and hitRect() share the result.
    const ShownHits &shownHits() const
    {
        const PageModel *m = m_v->m_model.get();
        const int page = m_v->m_page;
        const double s = m_v->pxPerMm();
        const int dpi = viewport()->logicalDpiY();
        const int count = m ? m->pageCount() : 0;
        const bool complete = m && m->isComplete();
        if (m_shown.known && m_shown.page == page && m_shown.pxPerMm == s && m_shown.dpi == dpi
            && m_shown.pageCount == count && m_shown.complete == complete)
            return m_shown;
        // Marked as known before the early return, so the empty answer for a missing model or page
        // is cached as well.
        m_shown = ShownHits{true, page, s, dpi, count, complete, 0, {}};
        if (!m || page < 0 || page >= count)
            return m_shown;
        // The hits come in page order.
        const std::vector<TextHit> &hits = m_v->m_find->hits();
        // Two binary searches bound the page's hits. For hits on pages 0, 0, 2, 2, 5 and page 2,
        // first is 2 and the run holds two hits; a page without hits gives an empty run. Both rely
        // on the hits being sorted by page.
        const auto first = std::partition_point(hits.begin(), hits.end(), [page](const TextHit &h) { return h.page < page; });
        const auto last = std::partition_point(first, hits.end(), [page](const TextHit &h) { return h.page == page; });
        m_shown.first = size_t(first - hits.begin());
        // Rectangle i is taken as that of hit first + i, which hitRect() and the highlight of the
        // current hit depend on.
        m_shown.rects = PageRenderer::textSpans(viewport(), *m, page,
                                                std::span<const TextHit>(hits.data() + m_shown.first, size_t(last - first)),
                                                QPointF(0, 0), s);
        return m_shown;
    }

    ReportViewer *m_v;
    // Mutable because const queries such as hitRect() fill the cache.
    mutable ShownHits m_shown;
};

// Thumbnails are drawn from the page model whenever they are painted.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(ReportViewer *v) : QStyledItemDelegate(v), m_v(v) {}
    // One fixed size for all items, as the list is told to expect by setUniformItemSizes().
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {110, 160}; }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const auto m = m_v->pageModel();
        if (!m)
            return;
        // The 20 pixels taken off the bottom leave room for the page number. An item of 110 by 160
        // leaves 94 by 136 for the sheet.
        const QRect r = opt.rect.adjusted(8, 4, -8, -20);
        // The tighter side decides: for A4 in 94 by 136, 94 / 210 is about 0.448 and 136 / 297
        // about 0.458, so the width limits.
        const double s = std::min(r.width() / m->paperWidth, r.height() / m->paperHeight);
        const QRectF sheet(r.left(), r.top(), m->paperWidth * s, m->paperHeight * s);
        // The clip set below must be undone before the page number is drawn, as that lies outside
        // the sheet.
        p->save();
        p->fillRect(sheet, Qt::white);
        p->setPen((opt.state & QStyle::State_Selected) ? opt.palette.color(QPalette::Highlight) : QColor(Qt::gray));
        p->drawRect(sheet);
        p->setClipRect(sheet);
        // The row serves as the page index, which holds because syncPanes() appends one item per
        // page in order.
        PageRenderer::drawPage(*p, *m, index.row(), sheet.topLeft(), s);
        p->restore();
        p->drawText(QRect(opt.rect.left(), opt.rect.bottom() - 18, opt.rect.width(), 16), Qt::AlignCenter,
                    QString::number(index.row() + 1));
    }

private:
    ReportViewer *m_v;
};

ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("panes"));
    m_outline = new OutlinePane(m_tabs);
    m_tabs->addTab(m_outline, QStringLiteral("Estrutura"));
    m_thumbs = new QListWidget(m_tabs);
    m_thumbs->setObjectName(QStringLiteral("thumbnails"));
    // Items carry no text or picture; the delegate draws them from the current model, so a repaint
    // is enough when late values change.
    m_thumbs->setItemDelegate(new ThumbnailDelegate(this));
    m_thumbs->setUniformItemSizes(true);
    m_tabs->addTab(m_thumbs, QStringLiteral("Miniaturas"));
    m_find = new FindPane(m_tabs);
    m_tabs->addTab(m_find, QStringLiteral("Localizar"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // Every tab in sight: the pane is never narrower than its tabs.
    m_tabs->tabBar()->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);

    auto *pane = new QWidget(split);
    auto *pl = new QVBoxLayout(pane);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("pageView"));
    pl->addWidget(m_view);
    m_busy = new QWidget(pane);
    m_busy->setObjectName(QStringLiteral("generationBar"));
    auto *bl = new QHBoxLayout(m_busy);
    bl->setContentsMargins(4, 2, 4, 2);
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    m_progress->setTextVisible(true);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_busy);
    m_cancel->setObjectName(QStringLiteral("cancelGeneration"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_continue = new QPushButton(QStringLiteral("Continuar"), m_busy);
    m_continue->setObjectName(QStringLiteral("continueGeneration"));
    m_continue->setToolTip(QStringLiteral("Gerar o relatório até o fim"));
    m_continue->setFocusPolicy(Qt::NoFocus);
    bl->addWidget(m_progress, 1);
    bl->addWidget(m_cancel);
    bl->addWidget(m_continue);
    pl->addWidget(m_busy);
    m_busy->hide();
    m_slices = new QTimer(this);
    // A zero interval fires each time the event loop has handled its pending events, so clicks and
    // painting get their turn between slices.
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, [this] { generateSlice(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelGeneration(); });
    connect(m_continue, &QPushButton::clicked, this, [this] { continueGeneration(); });
    split->addWidget(m_tabs);
    split->addWidget(pane);
    split->setStretchFactor(1, 4);
    // The side pane starts wide enough for its tabs, which neither scroll nor shorten their text.
    split->setSizes({std::max(180, m_tabs->minimumSizeHint().width()), 800});

    // Panes speak in zero-based pages, gotoPage() in page numbers from 1.
    connect(m_outline, &OutlinePane::pageChosen, this, [this](int page) { gotoPage(page + 1); });
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which must not be taken as a choice of page.
        if (row >= 0 && row != m_page)
            gotoPage(row + 1);
    });
    connect(m_find, &FindPane::hitsChanged, this, [this] {
        m_view->forgetHits();
        m_view->viewport()->update();
    });
    connect(m_find, &FindPane::currentChanged, this, [this](int index) { showHit(index); });
}

ReportViewer::~ReportViewer() = default;

// Pages already on show stay until generate() builds a new model from this report.
void ReportViewer::setReport(Report *report) { m_report = report; }

QTreeWidget *ReportViewer::outlineView() const { return m_outline; }
QLineEdit *ReportViewer::findEdit() const { return m_find->edit(); }
bool ReportViewer::isComplete() const { return m_model && m_model->isComplete(); }

void ReportViewer::generate()
{
    // A handler may show a message, whose event loop may bring a click here: the running generator stays.
    if (!m_report || m_inSlice)
        return;
    // The previous generator goes first, along with its stop and print requests, so none of them
    // carries over to the new run.
    m_slices->stop();
    m_gen.reset();
    m_cancelPending = false;
    m_stopped = false;
    m_printPending = false;
    setStatus(QStringLiteral("Gerando..."));
    auto gen = std::make_unique<ReportGenerator>(*m_report);
    m_model = gen->start();
    m_gen = std::move(gen);
    // No page yet: syncPanes() picks page 0 as soon as the model has one.
    m_page = -1;
    rebuildPanes();
    m_view->verticalScrollBar()->setValue(0);
    bool more = true;
    // A row at a time until the first page is whole: it shows as soon as it is.
    while (more && m_model->pageCount() == 0 && !m_cancelPending) {
        try {
            // A budget of 0 still lays out at least one row, so the loop moves on each time.
            more = runGenerator(0);
        } catch (...) {
            // State and status are settled before the error goes on to the caller; errors in later
            // slices go to m_onError instead, as no caller is waiting.
            failGeneration();
            throw;
        }
    }
    syncPanes();
    emit pageChanged(absolutePageNo());
    // Completion is tested before the cancel request: a cancel that arrives during the last row
    // finds a whole report, which is then finished rather than stopped.
    if (!more)
        completeGeneration();
    else if (m_cancelPending)
        stopGeneration();
    else
        resume();
}

// The one place that advances the generator. It raises m_inSlice for exactly that time and lowers
// it on an exception too; left raised, it would make later calls to generate() and generateSlice()
// return at once.
bool ReportViewer::runGenerator(int budgetMs)
{
    m_inSlice = true;
    try {
        const bool more = m_gen->advance(budgetMs);
        m_inSlice = false;
        return more;
    } catch (...) {
        m_inSlice = false;
        throw;
    }
}

void ReportViewer::generateSlice()
{
    // The timer can fire inside a handler's event loop; advancing there would re-enter a generator
    // that is halfway through a row.
    if (m_inSlice)
        return;
    if (!m_gen || m_stopped) {
        m_slices->stop();
        return;
    }
    bool more = false;
    try {
        more = runGenerator(kSliceMs);
    } catch (...) {
        // Held before the clean-up, whose signals run other code, and passed on afterwards so that
        // the receiver finds the viewer already settled.
        const std::exception_ptr error = std::current_exception();
        failGeneration();
        if (m_onError)
            m_onError(error);
        return;
    }
    syncPanes();
    // Whoever watches the pages may have stopped the generator meanwhile.
    if (!m_gen || m_stopped)
        return;
    if (!more)
        completeGeneration();
    else if (m_cancelPending)
        stopGeneration();
    else
        showProgress();
}

// Enters the running state, both after the first page and when a stopped generation goes on. The
// flags are cleared before showProgress(), which chooses its text by m_stopped.
void ReportViewer::resume()
{
    m_stopped = false;
    m_cancelPending = false;
    m_cancel->show();
    m_continue->hide();
    m_busy->show();
    showProgress();
    m_slices->start();
}

// Outside a slice the stop takes effect at once. Inside one it is only requested, and generate()
// or generateSlice() carries it out when advance() returns.
void ReportViewer::cancelGeneration()
{
    if (!m_gen || m_stopped)
        return;
    // Stopped in both cases, so no further slice is due while the request is pending.
    m_slices->stop();
    if (m_inSlice) {
        // Inside a handler's message: the generator stops once its row is done.
        m_cancelPending = true;
        m_gen->requestStop();
        return;
    }
    stopGeneration();
}

void ReportViewer::continueGeneration()
{
    if (!m_gen || !m_stopped || m_inSlice)
        return;
    resume();
}

// Drops the generator but keeps the model, so the pages laid out so far remain on show.
void ReportViewer::discardGeneration()
{
    m_printPending = false;
    // advance() is still on the call stack here, so destroying the generator would pull it from
    // under its own running code. The request becomes a stop, and the generator survives.
    if (m_inSlice) {
        cancelGeneration();
        return;
    }
    m_slices->stop();
    m_gen.reset();
    m_stopped = false;
    m_busy->hide();
}

// m_gen is kept, which is what lets continueGeneration() take up the layout where it ended.
void ReportViewer::stopGeneration()
{
    m_slices->stop();
    m_stopped = true;
    m_cancelPending = false;
    m_cancel->hide();
    m_continue->show();
    m_busy->show();
    // While stopped, this updates the bar but leaves the status alone; the status is set right
    // after.
    showProgress();
    // The status keeps saying so until the report is generated on.
    setStatus(stoppedText(pageCount()));
    if (m_printPending) {
        // Cleared before the signal, so a receiver that calls print() again starts a fresh
        // request.
        m_printPending = false;
        emit printRefused(QStringLiteral("A impressão foi cancelada: a geração do relatório foi interrompida na "
                                         "página %1, e só o relatório completo é impresso. Use \"Continuar\" ou "
                                         "\"Imprime\" para gerá-lo até o fim.")
                              .arg(pageCount()));
    }
}

// Common end of success and failure. The generator is released while the model lives on through
// its shared pointer.
void ReportViewer::endGeneration()
{
    m_slices->stop();
    m_gen.reset();
    m_stopped = false;
    m_cancelPending = false;
    m_busy->hide();
    // Takes in pages the last advance() added, including those finished before an error.
    syncPanes();
}

void ReportViewer::completeGeneration()
{
    endGeneration();
    // Page counts are known now: the pages show them instead of "?".
    m_view->viewport()->update();
    m_thumbs->viewport()->update();
    setStatus(pagesText(pageCount()));
    // Sent after the state is settled, so receivers already see a complete model and no running
    // generator.
    emit generationFinished();
    if (m_printPending) {
        m_printPending = false;
        // Once the last page has shown; the dialog's errors go where background errors go.
        QTimer::singleShot(0, this, [this] {
            try {
                printWhole();
            } catch (...) {
                // Nothing may leave a slot of the event loop.
                if (m_onError)
                    m_onError(std::current_exception());
                else
                    setStatus(QStringLiteral("Erro ao imprimir o relatório"));
            }
        });
    }
}

void ReportViewer::failGeneration()
{
    // Dropped first: a report that failed is not whole, so the waiting print must not follow.
    m_printPending = false;
    endGeneration();
    // Pages finished before the error stay readable, and the status gives their number.
    setStatus(QStringLiteral("Erro ao gerar o relatório: %1").arg(pagesText(pageCount())));
    emit generationFinished();
}

QString ReportViewer::runningStatus() const
{
    return (m_printPending ? QStringLiteral("Gerando para imprimir... %1") : QStringLiteral("Gerando... %1"))
        .arg(pagesText(pageCount()));
}

// Feeds both the bar and, unless stopped, the status. A share of 0.25 sets the value to 250 of
// 1000 and the bar's text ends in "(25%)".
void ReportViewer::showProgress()
{
    const double share = m_gen ? m_gen->progress() : -1;
    if (share < 0 && !m_stopped) {
        // A range of 0 to 0 makes Qt show a busy animation. A stopped generation of unknown length
        // gets a still bar at 0 instead.
        m_progress->setRange(0, 0);   // the length is not known until the end
    } else {
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(std::max(0.0, share) * 1000));
    }
    // %p is filled in by the progress bar itself, so it is appended after the arg() calls are
    // done.
    const QString percent = share < 0 ? QString() : QStringLiteral(" (%p%)");
    m_progress->setFormat((m_stopped ? stoppedText(pageCount()) : runningStatus()) + percent);
    if (!m_stopped)
        setStatus(runningStatus());
}

void ReportViewer::setPageModel(std::shared_ptr<PageModel> model)
{
    // Swapping the model during a slice would also destroy the generator that is running, so the
    // call has no effect then.
    if (m_inSlice)
        return;
    m_slices->stop();
    m_gen.reset();
    m_stopped = false;
    m_printPending = false;
    m_busy->hide();
    m_model = std::move(model);
    m_page = -1;
    rebuildPanes();
    m_view->verticalScrollBar()->setValue(0);
    // An incomplete model without a generator is described as interrupted; with no model the count
    // is 0.
    setStatus(isComplete() || !m_model ? pagesText(pageCount()) : stoppedText(pageCount()));
    emit pageChanged(absolutePageNo());
}

// Must follow each change of m_model: the find pane gets a bare pointer, which would otherwise
// still point to the former model.
void ReportViewer::rebuildPanes()
{
    m_outline->clearAll();
    m_thumbs->clear();
    m_find->setModel(m_model.get());
    // Goes back to 0 together with the list; otherwise syncPanes() would take the new model's
    // first pages as already listed.
    m_thumbsShown = 0;
    syncPanes();
    m_view->updateRanges();
}

// Adds just what is new, so it can run after each slice: with 3 thumbnails listed and 5 pages
// ready, two items are appended. The page and scroll position the user has chosen are kept.
void ReportViewer::syncPanes()
{
    if (!m_model)
        return;
    const int n = m_model->pageCount();
    for (; m_thumbsShown < n; ++m_thumbsShown)
        m_thumbs->addItem(QString());
    m_outline->sync(*m_model);
    // The first page ever shown also brings the paper size into play, so the scroll ranges are
    // worked out again.
    if (m_page < 0 && n > 0) {
        m_page = 0;
        m_view->updateRanges();
    }
    m_outline->follow(m_page);
    emit pagesChanged(n);
}

int ReportViewer::pageCount() const { return m_model ? m_model->pageCount() : 0; }

void ReportViewer::gotoPage(int pageNo)
{
    // Without pages the clamp below would have an upper bound under its lower one, which
    // std::clamp does not allow.
    if (pageCount() == 0)
        return;
    const int index = std::clamp(pageNo, 1, pageCount()) - 1;
    // Clamping makes a step past either end land on the page already shown, so nothing is
    // repainted or signalled.
    if (index == m_page)
        return;
    m_page = index;
    m_view->viewport()->update();
    {
        // Blocks the list's signals, so selecting the row from here is not reported back as a
        // click on a thumbnail.
        const QSignalBlocker b(m_thumbs);
        m_thumbs->setCurrentRow(index);
    }
    m_outline->follow(index);
    emit pageChanged(absolutePageNo());
}

void ReportViewer::firstPage() { gotoPage(1); }
void ReportViewer::priorPage() { gotoPage(absolutePageNo() - 1); }
void ReportViewer::nextPage() { gotoPage(absolutePageNo() + 1); }
void ReportViewer::lastPage() { gotoPage(pageCount()); }

void ReportViewer::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    m_view->updateRanges();
}

// Choosing a percentage also leaves the fitting modes, as zoom would otherwise keep following the
// window.
void ReportViewer::setZoomPercent(int percent)
{
    m_percent = std::clamp(percent, 5, 800);
    m_zoomMode = ZoomMode::Percentage;
    m_view->updateRanges();
}

double ReportViewer::pxPerMm() const
{
    const double natural = logicalDpiX() / 25.4;
    if (!m_model)
        return natural;
    const QSize vp = m_view->viewport()->size();
    switch (m_zoomMode) {
    case ZoomMode::PageWidth:
        // With a viewport 900 wide, A4 gets (900 - 60) / 210 = 4 pixels per mm. The floor keeps
        // the scale positive when the viewport is narrower than the two margins.
        return std::max(0.05, (vp.width() - 2.0 * kDeadSpace) / m_model->paperWidth);
    case ZoomMode::WholePage:
        return std::max(0.05, std::min((vp.width() - 2.0 * kDeadSpace) / m_model->paperWidth,
                                       (vp.height() - 2.0 * kDeadSpace) / m_model->paperHeight));
    case ZoomMode::Percentage:
        break;
    }
    return natural * m_percent / 100.0;
}

// Turns the scale back into a percentage, so the fitting modes can be reported too: 4 pixels per
// mm at 96 dpi is about 106.
double ReportViewer::zoomPercent() const { return pxPerMm() / (logicalDpiX() / 25.4) * 100.0; }

QScrollBar *ReportViewer::verticalScrollBar() const { return m_view->verticalScrollBar(); }
QScrollBar *ReportViewer::horizontalScrollBar() const { return m_view->horizontalScrollBar(); }
int ReportViewer::visibleHeight() const { return m_view->viewport()->height(); }

void ReportViewer::setStatus(const QString &s)
{
    // Slices may set the same text again and again; receivers hear of real changes only.
    if (s == m_status)
        return;
    m_status = s;
    emit statusChanged(s);
}

int ReportViewer::find(const QString &text) { return m_find->search(text); }

QRectF ReportViewer::hitRect(int index) const
{
    return index >= 0 && size_t(index) < m_find->hits().size() ? m_view->hitRect(size_t(index)) : QRectF();
}

void ReportViewer::showHit(int index)
{
    const TextHit &h = m_find->hits().at(size_t(index));
    gotoPage(h.page + 1);
    // Scrolled into view, with some of the lines above it.
    const QRect shown = m_view->viewport()->rect();
    // Asked for after gotoPage(), since a hit on a page that is not shown has an empty rectangle.
    QRectF r = m_view->hitRect(size_t(index));
    if (!shown.contains(r.toAlignedRect())) {
        QScrollBar *v = m_view->verticalScrollBar();
        QScrollBar *hb = m_view->horizontalScrollBar();
        // Puts the hit about a third down the viewport. With a height of 600, a scroll value of
        // 100 and the hit at 900, the new value is 100 + 900 - 200 = 800, which leaves the hit at
        // 200. The scroll bar limits the value near the ends.
        if (r.top() < 0 || r.bottom() > shown.height())
            v->setValue(v->value() + int(r.top()) - shown.height() / 3);
        if (r.left() < 0 || r.right() > shown.width())
            hb->setValue(hb->value() + int(r.left()) - shown.width() / 3);
    }
    m_view->viewport()->update();
}

// Prints a whole report at once. Otherwise it notes the request and lets the generation run on:
// completeGeneration() then opens the dialog, while a stop or an error drops the request.
void ReportViewer::print()
{
    if (!m_model)
        return;
    if (m_model->isComplete()) {
        printWhole();
        return;
    }
    if (!m_gen) {
        emit printRefused(QStringLiteral("O relatório não pode ser impresso: sua geração terminou com erro na página "
                                         "%1, e só o relatório completo é impresso.")
                              .arg(pageCount()));
        return;
    }
    // The rest is laid out first, in sight; the dialog opens at the end.
    if (m_printPending)
        return;
    m_printPending = true;
    // A stopped generation is set going again; a running one just changes its text to say that it
    // is generating for printing.
    if (m_stopped)
        continueGeneration();
    else
        showProgress();
}

// Throws when printing fails. Called straight from print() the error reaches its caller; after a
// generation the queued call in completeGeneration() catches it.
void ReportViewer::printWhole()
{
    if (!isComplete() || m_model->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_model->documentName);
    // Without a printer the dialog prints to a PDF file.
    setDefaultOutput(printer);
    // Page numbers count from 1 here and in the dialog, while the renderer takes zero-based
    // indexes: a choice of 2 to 5 becomes 1 to 4 below.
    printer.setFromTo(1, m_model->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_model->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0, last = m_model->pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The current page is the one in the viewer, already zero-based.
        first = last = m_page;
    }
    setStatus(QStringLiteral("Imprimindo..."));
    QString error;
    const bool printed = PageRenderer::print(*m_model, printer, first, last, &error);
    // Set before the result is checked, so the status does not stay at "Imprimindo..." after a
    // failure.
    setStatus(pagesText(pageCount()));
    if (!printed)
        throw std::runtime_error(error.toStdString());
}
}
