#pragma once
// The three-dots button of a row: opens a menu below itself with one entry
// per action. Destructive entries are rose, and each one that is not the
// first gets a divider before it. Choosing an entry closes the menu, then
// runs the entry's action.
#include "admin/kit/row_action.h"
#include "kit/controls/pressable.h"

#include <vector>

// One line of the menu: a divider, or the action at `index`.
struct MoreMenuLine
{
    bool divider = false;
    int index = -1;
    bool operator==(const MoreMenuLine&) const = default;
};
std::vector<MoreMenuLine> moreMenuLines(const std::vector<RowAction>& actions);

class MoreMenuButton : public Pressable
{
    Q_OBJECT
public:
    static QString tooltipText();
    explicit MoreMenuButton(std::vector<RowAction> actions, QWidget* parent = nullptr);

    const std::vector<RowAction>& actions() const { return m_actions; }
    // The open menu's view, while it is open.
    QWidget* menu() const { return m_menu; }
    void open();

    QSize sizeHint() const override { return QSize(36, 36); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RowAction> m_actions;
    QPointer<QWidget> m_menu;
};

// The menu's panel (built by the button; public for tests and the gallery).
class MoreMenuPanel : public QWidget
{
    Q_OBJECT
public:
    MoreMenuPanel(const std::vector<RowAction>& actions, std::function<void(int)> onChoose, QWidget* parent = nullptr);
    int entryCount() const { return int(m_entries.size()); }
    int dividerCount() const { return m_dividers; }
    QWidget* entryAt(int index) const { return m_entries.at(size_t(index)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QWidget*> m_entries;
    int m_dividers = 0;
};
