/*
 * Fills two side panes from a page model, an outline tree and a text search, and turns what the
 * user picks in them into signals. Both work in steps: the tree remembers how many entries it has
 * taken in and the search how many pages it has covered, so a later call adds only what is new.
 * The tree can follow a page only after sync() has made an item for it. In the search, Enter, the
 * arrow buttons and clicks in the list lead to setCurrent() when there is a hit to show.
 */
#include "platform/report/ViewerPanes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace report
{
namespace
{
// Item data role for the zero-based page an outline item leads to; group items carry one too.
constexpr int kPage = Qt::UserRole;
}

OutlinePane::OutlinePane(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("outline"));
    setHeaderHidden(true);
    clearAll();
    // The item is null when the tree is left without a current one. m_following mutes changes made
    // by code, so that only the user's choices are reported.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_following)
            emit pageChosen(item->data(0, kPage).toInt());
    });
    // A click on the current item (the page shown was moved on since) shows its page again.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        emit pageChosen(item->data(0, kPage).toInt());
    });
}

void OutlinePane::clearAll()
{
    m_following = true;
    clear();
    m_following = false;
    m_shown = 0;
    // Slot 0 is null and stands for the tree itself: entries of depth 0 become top-level items.
    m_open.assign(1, nullptr);
    // clear() deleted the items, so these pointers must go with them.
    m_pages.clear();
}

void OutlinePane::sync(const PageModel &model)
{
    // A group item stays open for its pages and inner groups until an entry
    // of its depth or less arrives.
    const std::vector<OutlineEntry> &entries = model.outlineEntries();
    for (; m_shown < entries.size(); ++m_shown) {
        const OutlineEntry &e = entries[m_shown];
        const size_t depth = size_t(std::max(0, e.depth));
        // The entry still counts as shown and is not tried again by a later sync().
        if (depth + 1 > m_open.size())
            continue;   // a page of a group level that is not open
        // With group A at depth 0 and B at depth 1 open, m_open is {null, A, B}. A new group of
        // depth 1 cuts it to {null, A}, so it lands under A beside B.
        m_open.resize(depth + 1);
        QTreeWidgetItem *parent = m_open[depth];
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, e.isPage ? model.pageDescText.arg(model.pageNumber(e.page)) : e.text);
        item->setData(0, kPage, e.page);
        if (e.isPage) {
            // Pages without an entry leave null slots, which pageItem() returns as they are.
            if (m_pages.size() <= size_t(e.page))
                m_pages.resize(size_t(e.page) + 1, nullptr);
            m_pages[size_t(e.page)] = item;
        } else {
            m_open.push_back(item);
        }
    }
}

QTreeWidgetItem *OutlinePane::pageItem(int page) const
{
    return page >= 0 && size_t(page) < m_pages.size() ? m_pages[size_t(page)] : nullptr;
}

void OutlinePane::follow(int page)
{
    const QTreeWidgetItem *current = currentItem();
    // A group item that leads to this page stays selected instead of giving way to the page's own
    // item.
    if (current && current->data(0, kPage).toInt() == page)
        return;
    QTreeWidgetItem *item = pageItem(page);
    if (!item)
        return;
    // Without the flag, setCurrentItem() would send pageChosen back for a page that is already
    // being followed.
    m_following = true;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
    m_following = false;
}

FindPane::FindPane(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("findText"));
    m_edit->setPlaceholderText(QStringLiteral("<FindText>"));
    // returnPressed does not tell whether Shift was held, so the key itself is watched.
    m_edit->installEventFilter(this);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(QStringLiteral("Ocorrência anterior"));
    m_previous->setAutoRaise(true);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(QStringLiteral("Próxima ocorrência"));
    m_next->setAutoRaise(true);
    row->addWidget(m_edit, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    layout->addLayout(row);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setWordWrap(true);
    layout->addWidget(m_count);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("findResults"));
    layout->addWidget(m_list, 1);

    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // Enter again on the same text goes on to the next hit.
        if (!m_searched.isEmpty() && m_edit->text() == m_searched)
            step(1);
        else
            search(m_edit->text());
    });
    connect(m_previous, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { setCurrent(m_list->row(item)); });
    // Comes last because clearAll() uses the list, label and buttons created above.
    clearAll();
}

void FindPane::setModel(const PageModel *model)
{
    m_model = model;
    clearAll();
}

void FindPane::clearAll()
{
    m_hits.clear();
    m_list->clear();
    m_current = -1;
    m_searched.clear();
    m_pagesSearched = 0;
    m_count->clear();
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    emit hitsChanged();
}

// Returns the number of hits, 0 without a model. hitsChanged is emitted first for the emptied
// list, then for the new hits.
int FindPane::search(const QString &text)
{
    clearAll();
    if (!m_model)
        return 0;
    m_searched = text;
    m_pagesSearched = m_model->pageCount();
    m_wholeSearched = m_model->isComplete();
    addHits(m_model->find(text));
    emit hitsChanged();
    if (m_hits.empty())
        showCount();
    else
        setCurrent(0);
    return int(m_hits.size());
}

// Rows and m_hits grow in the same order, so a row number is also a hit index; setCurrent() and
// list clicks depend on it.
void FindPane::addHits(std::vector<TextHit> hits)
{
    for (const TextHit &h : hits)
        new QListWidgetItem(QStringLiteral("%1: %2").arg(h.page + 1).arg(h.itemText), m_list);
    m_hits.insert(m_hits.end(), hits.begin(), hits.end());
    m_previous->setEnabled(!m_hits.empty());
    m_next->setEnabled(!m_hits.empty());
}

void FindPane::catchUp()
{
    if (!m_model || m_searched.isEmpty())
        return;
    // Laid-out pages do not change: their hits stay, the new pages' follow.
    const int from = m_pagesSearched;
    m_pagesSearched = m_model->pageCount();
    // Updated even when no page was added, so the "so far" note goes away once the layout is
    // complete.
    m_wholeSearched = m_model->isComplete();
    if (m_pagesSearched > from) {
        // After a search of 10 pages, this one starts at page index 10. Hits are appended, so the
        // current index stays valid.
        addHits(m_model->find(m_searched, Qt::CaseInsensitive, from));
        emit hitsChanged();
    }
}

void FindPane::step(int delta)
{
    // Done before wrapping round, so that stepping past the last known hit reaches those on new
    // pages first.
    catchUp();
    if (m_hits.empty()) {
        showCount();
        return;
    }
    const int n = int(m_hits.size());
    // The remainder of a negative number is negative in C++, hence the added n: with 5 hits, going
    // back from 0 gives -1, then 4.
    setCurrent(((m_current + delta) % n + n) % n);
}

// Emits currentChanged even for the index already current, so picking a hit again shows it again.
void FindPane::setCurrent(int index)
{
    if (index < 0 || index >= int(m_hits.size()))
        return;
    m_current = index;
    {
        const QSignalBlocker b(m_list);
        m_list->setCurrentRow(index);
    }
    m_list->scrollToItem(m_list->item(index));
    showCount();
    emit currentChanged(index);
}

void FindPane::showCount()
{
    // The page note is formatted apart and then appended, so a "%1" typed as search text is not
    // taken for its placeholder.
    QString text = m_hits.empty() ? QStringLiteral("Nenhuma ocorrência de \"%1\"").arg(m_searched)
                                  : QStringLiteral("Ocorrência %1 de %2").arg(m_current + 1).arg(m_hits.size());
    // Pages still being laid out were not searched.
    if (!m_wholeSearched)
        text += QStringLiteral(" (nas %1 página(s) geradas até agora)").arg(m_pagesSearched);
    m_count->setText(text);
}

bool FindPane::eventFilter(QObject *watched, QEvent *event)
{
    // Shift+Enter goes back to the previous hit.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // With a changed text the key passes on to the edit and starts a new search.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ShiftModifier)
            && !m_searched.isEmpty() && m_edit->text() == m_searched) {
            step(-1);
            // Swallows the key; otherwise returnPressed would follow and step forward again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
}
