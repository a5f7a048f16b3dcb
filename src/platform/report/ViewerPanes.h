#pragma once

#include "platform/report/PageModel.h"

#include <QTreeWidget>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace report
{
// The outline of the groups, grown as pages come in: each page once, under
// the group its body begins in. The current item follows the page shown.
class OutlinePane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OutlinePane(QWidget *parent = nullptr);

    void clearAll();
    // Adds the model's entries not shown yet.
    void sync(const PageModel &model);
    // Makes the page's item current (page zero-based), unless the current
    // item already opens that page (a group the user chose).
    void follow(int page);
    // The item of a page, or null.
    QTreeWidgetItem *pageItem(int page) const;

signals:
    // The user chose an item (click or keys); page zero-based.
    void pageChosen(int page);

private:
    size_t m_shown = 0;
    std::vector<QTreeWidgetItem *> m_open;    // open group items by depth; the root is null
    std::vector<QTreeWidgetItem *> m_pages;   // by page
    bool m_following = false;
};

// Text search: the text, a step to the previous and the next hit, where the
// current one is, and the list of hits.
class FindPane : public QWidget
{
    Q_OBJECT

public:
    explicit FindPane(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *countLabel() const { return m_count; }
    QListWidget *list() const { return m_list; }

    // The pages searched; the pane forgets its search.
    void setModel(const PageModel *model);
    // Looks for the text (any case) in the pages laid out so far; the first
    // hit becomes current. Returns the number of hits.
    int search(const QString &text);
    void clearAll();
    // To the next (1) or previous (-1) hit, round the ends; pages laid out
    // since the search are searched first.
    void step(int delta);
    void setCurrent(int index);
    const std::vector<TextHit> &hits() const { return m_hits; }
    int current() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The hits are new: the page view draws them again.
    void hitsChanged();
    // A hit became current: the page view shows it.
    void currentChanged(int index);

private:
    void showCount();
    void addHits(std::vector<TextHit> hits);
    // Searches the pages that came in since.
    void catchUp();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_count = nullptr;
    QListWidget *m_list = nullptr;
    const PageModel *m_model = nullptr;
    std::vector<TextHit> m_hits;
    int m_current = -1;
    QString m_searched;
    int m_pagesSearched = 0;
    bool m_wholeSearched = true;
};
}
