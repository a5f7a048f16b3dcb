#include "platform/report/ReportViewer.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintTarget.h"
#include "platform/report/ReportGenerator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace report
{
namespace
{
constexpr int kDeadSpace = 30;
// Layout time per slice in the background: short enough to keep the window responsive.
constexpr int kSliceMs = 30;
constexpr int kOutlinePage = Qt::UserRole;
constexpr int kOutlineIsPage = Qt::UserRole + 1;

QString pagesText(int n) { return QStringLiteral("%1 página(s)").arg(n); }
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
        horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

protected:
    void resizeEvent(QResizeEvent *) override { updateRanges(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        const PageModel *m = m_v->m_model.get();
        if (!m || m_v->m_page < 0 || m_v->m_page >= m->pageCount())
            return;
        const double s = m_v->pxPerMm();
        const QSizeF paper(m->paperWidth * s, m->paperHeight * s);
        double x = kDeadSpace - horizontalScrollBar()->value();
        if (paper.width() + 2 * kDeadSpace < viewport()->width())
            x = (viewport()->width() - paper.width()) / 2;
        const QPointF origin(x, kDeadSpace - verticalScrollBar()->value());
        const QRectF sheet(origin, paper);
        p.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        p.fillRect(sheet, palette().color(QPalette::Base));
        p.setClipRect(sheet);
        PageRenderer::drawPage(p, *m, m_v->m_page, origin, s);
    }

private:
    ReportViewer *m_v;
};

// Thumbnails are drawn from the page model whenever they are painted.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(ReportViewer *v) : QStyledItemDelegate(v), m_v(v) {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {110, 160}; }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const auto m = m_v->pageModel();
        if (!m)
            return;
        const QRect r = opt.rect.adjusted(8, 4, -8, -20);
        const double s = std::min(r.width() / m->paperWidth, r.height() / m->paperHeight);
        const QRectF sheet(r.left(), r.top(), m->paperWidth * s, m->paperHeight * s);
        p->save();
        p->fillRect(sheet, Qt::white);
        p->setPen((opt.state & QStyle::State_Selected) ? opt.palette.color(QPalette::Highlight) : QColor(Qt::gray));
        p->drawRect(sheet);
        p->setClipRect(sheet);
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
    m_outline = new QTreeWidget(m_tabs);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setHeaderHidden(true);
    m_tabs->addTab(m_outline, QStringLiteral("Estrutura"));
    m_thumbs = new QListWidget(m_tabs);
    m_thumbs->setObjectName(QStringLiteral("thumbnails"));
    m_thumbs->setItemDelegate(new ThumbnailDelegate(this));
    m_thumbs->setUniformItemSizes(true);
    m_tabs->addTab(m_thumbs, QStringLiteral("Miniaturas"));
    auto *findPane = new QWidget(m_tabs);
    auto *fl = new QVBoxLayout(findPane);
    m_find = new QLineEdit(findPane);
    m_find->setObjectName(QStringLiteral("findText"));
    m_find->setPlaceholderText(QStringLiteral("<FindText>"));
    m_hits = new QListWidget(findPane);
    m_hits->setObjectName(QStringLiteral("findResults"));
    fl->addWidget(m_find);
    fl->addWidget(m_hits);
    m_tabs->addTab(findPane, QStringLiteral("Localizar"));
    m_tabs->setFocusPolicy(Qt::NoFocus);

    auto *pane = new QWidget(split);
    auto *pl = new QVBoxLayout(pane);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    m_view = new PageView(this);
    pl->addWidget(m_view);
    m_busy = new QWidget(pane);
    m_busy->setObjectName(QStringLiteral("generationBar"));
    auto *bl = new QHBoxLayout(m_busy);
    bl->setContentsMargins(4, 2, 4, 2);
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    m_progress->setRange(0, 0);   // the page count is not known until the end
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("Gerando..."));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_busy);
    m_cancel->setObjectName(QStringLiteral("cancelGeneration"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    bl->addWidget(m_progress, 1);
    bl->addWidget(m_cancel);
    pl->addWidget(m_busy);
    m_busy->hide();
    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, [this] { generateSlice(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelGeneration(); });
    split->addWidget(m_tabs);
    split->addWidget(pane);
    split->setStretchFactor(1, 4);
    split->setSizes({180, 800});

    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        gotoPage(item->data(0, kOutlinePage).toInt() + 1);
    });
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_page)
            gotoPage(row + 1);
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { find(m_find->text()); });
    connect(m_hits, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        gotoPage(item->data(Qt::UserRole).toInt() + 1);
    });
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report *report) { m_report = report; }

void ReportViewer::generate()
{
    // A handler may show a message, whose event loop may bring a click here: the running generator stays.
    if (!m_report || m_inSlice)
        return;
    m_slices->stop();
    m_gen.reset();
    m_cancelPending = false;
    setStatus(QStringLiteral("Gerando..."));
    auto gen = std::make_unique<ReportGenerator>(*m_report);
    m_model = gen->start();
    m_gen = std::move(gen);
    m_page = -1;
    rebuildPanes();
    m_view->verticalScrollBar()->setValue(0);
    bool more = true;
    // A row at a time until the first page is whole: it shows as soon as it is.
    while (more && m_model->pageCount() == 0 && !m_cancelPending) {
        try {
            more = runGenerator(0);
        } catch (...) {
            endGeneration(QStringLiteral("Erro ao gerar o relatório"));
            throw;
        }
    }
    syncPanes();
    emit pageChanged(absolutePageNo());
    if (!more || m_cancelPending) {
        endGeneration(more ? QStringLiteral("Geração interrompida: %1").arg(pagesText(pageCount())) : pagesText(pageCount()));
        return;
    }
    setStatus(QStringLiteral("Gerando... %1").arg(pagesText(pageCount())));
    m_busy->show();
    m_slices->start();
}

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
    if (m_inSlice)
        return;
    if (!m_gen) {
        m_slices->stop();
        return;
    }
    bool more = false;
    try {
        more = runGenerator(kSliceMs);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        endGeneration(QStringLiteral("Erro ao gerar o relatório: %1").arg(pagesText(pageCount())));
        if (m_onError)
            m_onError(error);
        return;
    }
    syncPanes();
    if (m_cancelPending)
        endGeneration(QStringLiteral("Geração interrompida: %1").arg(pagesText(pageCount())));
    else if (more)
        setStatus(QStringLiteral("Gerando... %1").arg(pagesText(pageCount())));
    else
        endGeneration(pagesText(pageCount()));
}

void ReportViewer::finishGeneration()
{
    if (!m_gen || m_inSlice)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        while (!m_cancelPending && runGenerator(500)) {
            syncPanes();
            setStatus(QStringLiteral("Gerando... %1").arg(pagesText(pageCount())));
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        endGeneration(QStringLiteral("Erro ao gerar o relatório: %1").arg(pagesText(pageCount())));
        throw;
    }
    QApplication::restoreOverrideCursor();
    endGeneration(m_cancelPending ? QStringLiteral("Geração interrompida: %1").arg(pagesText(pageCount())) : pagesText(pageCount()));
}

void ReportViewer::cancelGeneration()
{
    if (!m_gen)
        return;
    if (m_inSlice) {
        // Inside a handler's message: the generator stops once its row is done.
        m_cancelPending = true;
        m_slices->stop();
        return;
    }
    endGeneration(QStringLiteral("Geração interrompida: %1").arg(pagesText(pageCount())));
}

void ReportViewer::endGeneration(const QString &status)
{
    m_slices->stop();
    m_gen.reset();
    m_cancelPending = false;
    m_busy->hide();
    syncPanes();
    // Page counts are known now: the pages show them instead of "?".
    m_view->viewport()->update();
    m_thumbs->viewport()->update();
    setStatus(status);
    emit generationFinished();
}

void ReportViewer::setPageModel(std::shared_ptr<PageModel> model)
{
    if (m_inSlice)
        return;
    m_slices->stop();
    m_gen.reset();
    m_busy->hide();
    m_model = std::move(model);
    m_page = -1;
    rebuildPanes();
    m_view->verticalScrollBar()->setValue(0);
    setStatus(pagesText(pageCount()));
    emit pageChanged(absolutePageNo());
}

void ReportViewer::rebuildPanes()
{
    m_outline->clear();
    m_thumbs->clear();
    m_hits->clear();
    m_thumbsShown = 0;
    m_outlineShown = 0;
    m_outlineStack.assign(1, nullptr);
    syncPanes();
    m_view->updateRanges();
}

void ReportViewer::syncPanes()
{
    if (!m_model)
        return;
    const int n = m_model->pageCount();
    for (; m_thumbsShown < n; ++m_thumbsShown)
        m_thumbs->addItem(QString());
    // The outline grows as pages come in: a group item stays open for its
    // pages and inner groups until an entry of its depth or less arrives.
    const std::vector<OutlineEntry> &entries = m_model->outlineEntries();
    for (; m_outlineShown < entries.size(); ++m_outlineShown) {
        const OutlineEntry &e = entries[m_outlineShown];
        const size_t depth = size_t(std::max(0, e.depth));
        if (depth + 1 > m_outlineStack.size())
            continue;   // a page of a group level that is not open
        m_outlineStack.resize(depth + 1);
        QTreeWidgetItem *parent = m_outlineStack[depth];
        const auto childCount = [&] { return parent ? parent->childCount() : m_outline->topLevelItemCount(); };
        const auto child = [&](int i) { return parent ? parent->child(i) : m_outline->topLevelItem(i); };
        if (e.isPage) {
            bool already = false;
            for (int i = childCount() - 1; i >= 0 && !already; --i) {
                QTreeWidgetItem *c = child(i);
                if (c->data(0, kOutlinePage).toInt() < e.page)
                    break;
                already = c->data(0, kOutlineIsPage).toBool() && c->data(0, kOutlinePage).toInt() == e.page;
            }
            if (already)
                continue;
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outline);
        item->setText(0, e.isPage ? m_model->pageDescText.arg(m_model->pageNumber(e.page)) : e.text);
        item->setData(0, kOutlinePage, e.page);
        item->setData(0, kOutlineIsPage, e.isPage);
        if (!e.isPage)
            m_outlineStack.push_back(item);
    }
    if (m_page < 0 && n > 0) {
        m_page = 0;
        m_view->updateRanges();
    }
    emit pagesChanged(n);
}

int ReportViewer::pageCount() const { return m_model ? m_model->pageCount() : 0; }

void ReportViewer::gotoPage(int pageNo)
{
    if (pageCount() == 0)
        return;
    const int index = std::clamp(pageNo, 1, pageCount()) - 1;
    if (index == m_page)
        return;
    m_page = index;
    m_view->viewport()->update();
    {
        const QSignalBlocker b(m_thumbs);
        m_thumbs->setCurrentRow(index);
    }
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
        return std::max(0.05, (vp.width() - 2.0 * kDeadSpace) / m_model->paperWidth);
    case ZoomMode::WholePage:
        return std::max(0.05, std::min((vp.width() - 2.0 * kDeadSpace) / m_model->paperWidth,
                                       (vp.height() - 2.0 * kDeadSpace) / m_model->paperHeight));
    case ZoomMode::Percentage:
        break;
    }
    return natural * m_percent / 100.0;
}

double ReportViewer::zoomPercent() const { return pxPerMm() / (logicalDpiX() / 25.4) * 100.0; }

QScrollBar *ReportViewer::verticalScrollBar() const { return m_view->verticalScrollBar(); }
QScrollBar *ReportViewer::horizontalScrollBar() const { return m_view->horizontalScrollBar(); }
int ReportViewer::visibleHeight() const { return m_view->viewport()->height(); }

void ReportViewer::setStatus(const QString &s)
{
    m_status = s;
    emit statusChanged(s);
}

int ReportViewer::find(const QString &text)
{
    m_hits->clear();
    if (!m_model)
        return 0;
    const auto hits = m_model->find(text);
    Page shown;
    int shownIndex = -1;
    for (const auto &[page, i] : hits) {
        if (page != shownIndex) {
            shown = m_model->page(page);
            shownIndex = page;
        }
        auto *item = new QListWidgetItem(QStringLiteral("%1: %2").arg(page + 1).arg(shown.texts[size_t(i)].text), m_hits);
        item->setData(Qt::UserRole, page);
    }
    if (!hits.empty())
        gotoPage(hits.front().first + 1);
    setStatus(QStringLiteral("%1 ocorrência(s) de \"%2\"").arg(hits.size()).arg(text));
    return int(hits.size());
}

void ReportViewer::print()
{
    finishGeneration();
    if (!m_model || m_model->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_model->documentName);
    // Without a printer the dialog prints to a PDF file.
    setDefaultOutput(printer);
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
        first = last = m_page;
    }
    setStatus(QStringLiteral("Imprimindo..."));
    QString error;
    const bool printed = PageRenderer::print(*m_model, printer, first, last, &error);
    setStatus(pagesText(pageCount()));
    if (!printed)
        throw std::runtime_error(error.toStdString());
}
}
