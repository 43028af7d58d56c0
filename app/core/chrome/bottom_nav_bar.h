#pragma once
// The bottom bar of compact windows: home, new and hot, search and my list,
// under a shade that lets the content show (and take the pointer) through.
#include "core/chrome/tab.h"
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// One entry: an indicator, the icon and the label, brighter when selected.
class BottomNavItem : public Pressable
{
    Q_OBJECT
public:
    BottomNavItem(Tab tab, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    Tab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label.text(); }
    QString iconName() const;
    qreal indicatorWidth() const { return m_indicator.value(); }
    qreal iconScale() const { return m_iconScale.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tab m_tab;
    bool m_selected;
    TextBlock m_label;
    Animated<qreal> m_indicator;
    Animated<qreal> m_iconScale;
    Animated<QColor> m_color;
    Animated<qreal> m_weight;
};

class BottomNavBar : public QWidget
{
    Q_OBJECT
public:
    BottomNavBar(Tab current, std::function<void(Tab)> onSelect, QWidget* parent = nullptr);
    ~BottomNavBar() override;

    void setCurrentTab(Tab tab);
    Tab currentTab() const { return m_current; }
    // The entry marked for the current tab (home for series and films).
    Tab selectedEntry() const;
    const QList<BottomNavItem*>& items() const { return m_items; }

    // The bar's whole height: its top shade, its row and its bottom padding.
    int fullHeight() const;
    // Places the shade and the bar in `area` of the parent (fullHeight() high).
    void place(const QRect& area);
    // The shade above the bar; it lets the pointer through to the content.
    QWidget* shade() const { return m_shade; }

    static constexpr int kShadeHeight = 22;
    static constexpr int kRowHeight = 58;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int bottomInset() const;

    Tab m_current;
    std::function<void(Tab)> m_onSelect;
    QList<BottomNavItem*> m_items;
    QPointer<QWidget> m_shade;
};
