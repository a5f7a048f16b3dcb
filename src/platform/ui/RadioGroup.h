#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A titled group of radio buttons chosen by index, laid out in columns.
// itemIndex() is -1 while nothing is chosen. clicked() is the user's click;
// itemIndexChanged() follows every change, by code too.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    int itemIndex() const;
    void setItemIndex(int index);
    int count() const { return int(m_items.size()); }
    // The button of one item (objectName: group name + "_" + index).
    class QRadioButton *button(int index) const;

signals:
    void itemIndexChanged(int index);
    void clicked(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    // The items take the group's font: under a style sheet (a frameless
    // group) Qt no longer hands the parent's font down to the children.
    void applyFont();
    void rebuild();
    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
};
