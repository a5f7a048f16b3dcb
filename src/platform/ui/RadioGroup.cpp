/*
 * Builds a grid of radio buttons from a list of texts and keeps the selection in a QButtonGroup,
 * where the id of a button is its index in the list. A change of items or columns goes through
 * rebuild(), which recreates the buttons and checks the former index again if it still exists.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setSpacing(2);
    // Moving from one item to another toggles two buttons, and only the one switched on is
    // reported, so the move emits once. Clearing the selection switches none on, so setItemIndex()
    // emits -1 itself.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

void RadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    // At least one column, since rebuild() divides by this number.
    m_columns = qMax(1, columns);
    rebuild();
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: uncheck all (an exclusive group refuses that directly).
    if (QAbstractButton *b = m_group->checkedButton()) {
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
        emit itemIndexChanged(-1);
    }
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void RadioGroup::rebuild()
{
    const int keep = itemIndex();
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    // Rounded up: 5 items in 2 columns give 3 rows, so item 3 lands at row 0, column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        b->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        m_group->addButton(b, i);
        // Filled column by column, as the toolkit's radio groups do.
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    // The new button starts unchecked, so checking it emits itemIndexChanged again although the
    // index is the same.
    if (keep >= 0 && keep < m_items.size())
        m_group->button(keep)->setChecked(true);
    applyFont();
}

void RadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyFont();
}

void RadioGroup::applyFont()
{
    for (QAbstractButton *b : m_group->buttons())
        b->setFont(font());
}
