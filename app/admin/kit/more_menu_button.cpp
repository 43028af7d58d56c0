/*
 * Opens an overlay menu from a row's button and runs the chosen action. The button pushes a route
 * whose builder makes the panel; the panel turns the actions into entries and dividers and reports
 * a choice as an index into the action list. The route places the panel from the button's
 * rectangle as it was at opening. The button keeps a guarded pointer to the panel, which blocks a
 * second menu and keeps the button drawn as highlighted while the panel exists.
 */
#include "admin/kit/more_menu_button.h"

#include "admin/kit/admin_accessible.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kMenuWidth = 230;
constexpr int kEntryHeight = 42;

class MenuEntry : public Pressable
{
public:
    MenuEntry(const RowAction& action, std::function<void()> onTap)
    {
        setOnTap(std::move(onTap));
        setAccessibleName(accessibleText(action.label));
        setFixedHeight(kEntryHeight);
        const QColor colour = action.destructive ? Palette::danger : Palette::textPrimary;
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(Spacing::xxl, 0, Spacing::xxl, 0);
        row->setSpacing(Spacing::l);
        row->addWidget(new IconView(action.icon, 19, colour), 0, Qt::AlignVCenter);
        // The label on the icon's middle line, not at the top of the entry.
        auto* label = new TextView(action.label, TypeScale::bodyMedium().withColor(colour));
        label->setMaxLines(1);
        label->setVerticalAlignment(Qt::AlignVCenter);
        row->addWidget(label, 1);
        setChild(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isHighlighted())
            return;
        QPainter p(this);
        p.fillRect(rect(), whiteAt(0.06));
    }
};

class Divider : public QWidget
{
public:
    Divider() { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // One pixel at y 4 of a height of 9 leaves four pixels free above and below.
        p.fillRect(QRectF(0, 4, width(), 1), whiteAt(0.1));
    }
};

// The menu as an overlay under its button, aligned to the button's end side.
class MoreMenuRoute : public OverlayRoute
{
public:
    MoreMenuRoute(const QRect& anchor, bool rtl, PageBuilder builder) : OverlayRoute(std::move(builder))
    {
        barrierLabel = MoreMenuButton::tooltipText();
        barrierColor = [](qreal t) { return blackAt(0.08 * t); };
        // Aligns the menu to the button's end side and keeps 8 px to the area's edges. In a 400 by
        // 800 area at the origin, a 36 px button at (350, 100) has right 385 and bottom 135, so
        // left to right a 230 px menu starts at x 155, y 139.
        placement = [anchor, rtl](const QRect& area, QWidget* page) {
            const int w = std::min(kMenuWidth, area.width() - 16);
            const int h = std::min(page->heightForWidth(w), area.height() - 16);
            int x = rtl ? anchor.left() : anchor.right() - w;
            // The inner max keeps the upper bound from falling below the lower one in a narrow
            // area, which std::clamp does not allow.
            x = std::clamp(x, area.left() + 8, std::max(area.left() + 8, area.right() - 8 - w));
            int y = anchor.bottom() + 4;
            // Without room below, the menu goes above the button. In an area 800 high, with the
            // button's top at 740 and a menu of 100, y would be 779 and end past 791, so it
            // becomes 740 - 4 - 100 = 636.
            if (y + h > area.bottom() - 8)
                y = std::max(area.top() + 8, anchor.top() - 4 - h);
            return QRect(x, y, w, h);
        };
    }
};
} // namespace

// Each line keeps the action's own index, so dividers do not shift it: a plain action followed by
// two destructive ones gives 0, divider, 1, divider, 2.
std::vector<MoreMenuLine> moreMenuLines(const std::vector<RowAction>& actions)
{
    std::vector<MoreMenuLine> lines;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].destructive && i > 0)
            lines.push_back({true, -1});
        lines.push_back({false, int(i)});
    }
    return lines;
}

QString MoreMenuButton::tooltipText() { return QStringLiteral("گزینه\u200cهای بیشتر"); }

MoreMenuButton::MoreMenuButton(std::vector<RowAction> actions, QWidget* parent)
    : Pressable(parent), m_actions(std::move(actions))
{
    setToolTip(tooltipText());
    setAccessibleName(tooltipText());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap([this] { open(); });
}

void MoreMenuButton::open()
{
    Navigator* navigator = Navigator::rootOf(this);
    // Nothing happens without a navigator to push on, or while the earlier menu's panel still
    // exists.
    if (!navigator || m_menu)
        return;
    // The rectangle is in the navigator's coordinates, not those of the button's parent, and does
    // not follow the button if it moves later.
    const QRect anchor(mapTo(navigator, QPoint()), size());
    QPointer<MoreMenuButton> self(this);
    // The menu works on its own copy of the actions, so a choice can still run after the button
    // has been destroyed.
    auto actions = m_actions;
    auto route = std::make_unique<MoreMenuRoute>(
        anchor, layoutDirection() == Qt::RightToLeft, [self, actions]() -> QWidget* {
            // The choice callback has to be passed to the panel's constructor, before the panel's
            // address is known. It therefore captures this shared holder, which is filled right
            // after construction and reads null once the panel is deleted.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* panel = new MoreMenuPanel(actions, [holder, actions](int index) {
                // Close first, then act: the action may open a dialog of its own.
                if (*holder)
                    closeRouteOf(*holder);
                if (actions[size_t(index)].action)
                    actions[size_t(index)].action();
            });
            *holder = panel;
            // The button may be gone by the time the builder runs; the panel is then built without
            // being recorded.
            if (self)
                self->m_menu = panel;
            return panel;
        });
    navigator->pushRoute(std::move(route));
}

void MoreMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted() || m_menu) {
        p.setPen(Qt::NoPen);
        p.setBrush(whiteAt(0.08));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    paintIcon(p, QRectF(rect()), Icon("more_vert"), 20, Palette::textSecondary, layoutDirection());
}

MoreMenuPanel::MoreMenuPanel(const std::vector<RowAction>& actions, std::function<void(int)> onChoose,
                             QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, Spacing::s, 0, Spacing::s);
    column->setSpacing(0);
    for (const MoreMenuLine& line : moreMenuLines(actions)) {
        if (line.divider) {
            column->addWidget(new Divider);
            ++m_dividers;
            continue;
        }
        const int index = line.index;
        // The callback carries the action's index, not the position in the column, where dividers
        // take places too.
        auto* entry = new MenuEntry(actions[size_t(index)], [onChoose, index] { onChoose(index); });
        m_entries.push_back(entry);
        column->addWidget(entry);
    }
}

int MoreMenuPanel::heightForWidth(int width) const
{
    // Entries of one line each have a fixed height: the column then has no
    // height for a width of its own, and its size hint is its height.
    QLayout* column = layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
}

void MoreMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(whiteAt(0.1), Stroke::hairline));
    p.setBrush(Palette::surfaceRaised);
    p.drawRoundedRect(r, Radius::control, Radius::control);
}
