#pragma once
// A small menu that opens next to the control that asked for it: items of
// an icon and a label, 48 px each, on the theme's menu surface. A tap outside
// or Escape closes it without a choice.
#include "kit/layers/navigator.h"
#include "kit/paint/icon.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <optional>

struct PopupMenuItem
{
    Icon icon;
    QString label;
};

// The surface of a menu that opens by its control: a column of 48 px items
// with 8 px above and below, on the raised surface with its hairline and
// shadow, at least `minWidth` wide.
class MenuPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kItemHeight = 48;

    explicit MenuPanel(int minWidth, QWidget* parent = nullptr);
    void addItem(QWidget* item);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minWidth;
};

// Which edge of its control a menu lines up with.
enum class MenuAlignment { start, end };

// Opens the panel `build` makes under `anchor` (above it when there is no
// room below), `gap` px from it and lined up with its `alignment` edge;
// completes with what the panel closed its route with, or none when it was
// closed without a choice or there is no navigator.
QCoro::Task<RouteResult> showMenuPanel(QWidget* anchor, std::function<QWidget*()> build, MenuAlignment alignment,
                                       int gap);

// The panel of a popup menu, one item per row; a tap closes the menu's route
// with the item's index.
class PopupMenuPanel : public MenuPanel
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 160;

    explicit PopupMenuPanel(const QList<PopupMenuItem>& items, QWidget* parent = nullptr);
    QStringList labels() const { return m_labels; }

private:
    QStringList m_labels;
};

// Opens the menu under `anchor` (above it when there is no room below), lined
// up with the anchor's end edge; completes with the chosen item's index, or
// none when it was closed without a choice or there is no navigator.
QCoro::Task<std::optional<int>> showPopupMenu(QWidget* anchor, QList<PopupMenuItem> items);
