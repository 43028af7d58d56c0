/*
 * Paints and places the bottom navigation bar, its four animated items and the shade above it. A
 * tap only reports its tab through the bar's callback; the highlight moves when setCurrentTab() is
 * called, which passes the new selection to each item. An item then animates its indicator, icon
 * scale, colour and weight, and repaints from those values. The shade is a sibling of the bar, so
 * place() has to position both together.
 */
#include "core/chrome/bottom_nav_bar.h"

#include "kit/paint/blur.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
// The bar's own colour, a shade darker than the page.
const QColor kBarColor(0x0B, 0x0B, 0x0E);
constexpr qreal kIndicatorWidth = 24;
constexpr qreal kIndicatorHeight = 3;
constexpr qreal kIconSize = 24;
constexpr qreal kLabelSize = 11;
const QEasingCurve& indicatorCurve()
{
    static const QEasingCurve c = Motion::cubic(0.215, 0.61, 0.355, 1.0);
    return c;
}
const QEasingCurve& iconCurve()
{
    // The last control value is above 1, so the icon briefly grows past its target scale before
    // settling. The indicator's curve stays within its range.
    static const QEasingCurve c = Motion::cubic(0.175, 0.885, 0.32, 1.275);
    return c;
}

// The order here is the reading order of the items; resizeEvent() mirrors it for right-to-left
// layouts.
constexpr Tab kEntries[] = {Tab::home, Tab::newHot, Tab::search, Tab::myList};

// The shade above the bar: transparent to opaque bar colour, not hit by the pointer.
class BottomNavShade : public QWidget
{
public:
    explicit BottomNavShade(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("BottomNavShade"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(QPointF(0, 0), QPointF(0, height()));
        g.setColorAt(0, withAlpha(kBarColor, 0));
        g.setColorAt(1, kBarColor);
        p.fillRect(rect(), g);
    }
};
} // namespace

// ---- BottomNavItem ---------------------------------------------------------------

BottomNavItem::BottomNavItem(Tab tab, bool selected, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_tab(tab)
    , m_selected(selected)
    , m_label(tabLabel(tab))
    , m_indicator(this, selected ? kIndicatorWidth : 0.0, [this] { update(); })
    , m_iconScale(this, selected ? 1.06 : 1.0, [this] { update(); })
    , m_color(this, selected ? Palette::white : Palette::textSecondary, [this] { update(); })
    , m_weight(this, selected ? 700.0 : 500.0, [this] { update(); })
{
    setHoverScale(1);
    setPressScale(0.9);
    setRingRadius(Radius::control);
    setAccessibleName(tabLabel(tab));
    setAccessibleSelected(selected);
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    m_label.setAlign(TextAlign::center);
    setOnTap(std::move(onTap));
}

QString BottomNavItem::iconName() const
{
    switch (m_tab) {
    case Tab::home: return m_selected ? QStringLiteral("home_rounded") : QStringLiteral("home_outlined");
    case Tab::newHot:
        return m_selected ? QStringLiteral("local_fire_department_rounded")
                          : QStringLiteral("local_fire_department_outlined");
    case Tab::search: return QStringLiteral("search_rounded");
    case Tab::myList: return m_selected ? QStringLiteral("bookmark_rounded") : QStringLiteral("bookmark_border_rounded");
    default: return QString();
    }
}

// The icon's shape and the indicator's glow follow m_selected at once, while the four animated
// values move from wherever they are now, so a quick change back does not jump.
void BottomNavItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    m_indicator.animateTo(selected ? kIndicatorWidth : 0.0, Motion::hoverMs, indicatorCurve());
    m_iconScale.animateTo(selected ? 1.06 : 1.0, Motion::hoverMs, iconCurve());
    m_color.animateTo(selected ? Palette::white : Palette::textSecondary, Motion::hoverMs);
    m_weight.animateTo(selected ? 700.0 : 500.0, Motion::hoverMs);
    update();
}

void BottomNavItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.value();
    const qreal labelHeight = kLabelSize * 1.3;
    // The column is 3 + 7 + 24 + 3 + 14.3 = 51.3 high and is centred in the item. The indicator's
    // room counts even when it is not drawn, so the icon and label keep their place.
    const qreal column = kIndicatorHeight + 7 + kIconSize + 3 + labelHeight;
    qreal y = (height() - column) / 2;
    const qreal cx = width() / 2.0;

    const qreal w = m_indicator.value();
    if (w > 0.5) {
        const QRectF bar(cx - w / 2, y, w, kIndicatorHeight);
        if (m_selected)
            paintBoxShadow(p, bar, 0, withAlpha(Palette::brandRed, 0.7), QPointF(), 8);
        QPainterPath path;
        path.moveTo(bar.topLeft());
        path.lineTo(bar.topRight());
        // The top corners stay square. Each arc is a quarter of a circle of radius 3 centred on
        // the bar's top edge: the first runs from the top right corner down to the bottom edge,
        // the second from the bottom edge up to the top left.
        path.arcTo(QRectF(bar.right() - 2 * kIndicatorHeight, bar.top() - kIndicatorHeight, 2 * kIndicatorHeight,
                          2 * kIndicatorHeight),
                   0, -90);
        path.arcTo(QRectF(bar.left(), bar.top() - kIndicatorHeight, 2 * kIndicatorHeight, 2 * kIndicatorHeight), -90,
                   -90);
        path.closeSubpath();
        p.fillPath(path, Palette::brandRed);
    }
    y += kIndicatorHeight + 7;

    const qreal s = m_iconScale.value();
    const QRectF iconBox(cx - kIconSize / 2, y, kIconSize, kIconSize);
    p.save();
    p.translate(iconBox.center());
    p.scale(s, s);
    p.translate(-iconBox.center());
    paintIcon(p, iconBox, Icon(iconName()), kIconSize, color, layoutDirection());
    p.restore();
    y += kIconSize + 3;

    // The animated weight is rounded to the nearest hundred, so 560 becomes 600, and the label
    // gets a new style only when the result differs from its current one.
    TextStyle style = textStyle(kLabelSize, int(std::lround(m_weight.value() / 100.0)) * 100, color).withHeight(1.3);
    if (!(m_label.style() == style))
        m_label.setStyle(style);
    m_label.paint(p, QRectF(0, y, width(), labelHeight + 2), color);
}

// ---- BottomNavBar ------------------------------------------------------------------

BottomNavBar::BottomNavBar(Tab current, std::function<void(Tab)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("BottomNavBar"));
    // The shade is created on the bar's parent because it lies above the bar, outside its
    // rectangle. Since the bar does not own it as a child, the destructor deletes it.
    m_shade = new BottomNavShade(parent);
    for (Tab tab : kEntries) {
        auto* item = new BottomNavItem(tab, tab == selectedEntry(), [this, tab] {
            if (m_onSelect)
                m_onSelect(tab);
        }, this);
        m_items << item;
    }
}

BottomNavBar::~BottomNavBar()
{
    delete m_shade;
}

void BottomNavBar::setCurrentTab(Tab tab)
{
    m_current = tab;
    const Tab entry = selectedEntry();
    for (BottomNavItem* item : m_items)
        item->setSelected(item->tab() == entry);
}

// Series and films have no item of their own and light up home. Any other tab stands for itself,
// so one that is not in kEntries leaves no item selected.
Tab BottomNavBar::selectedEntry() const
{
    switch (m_current) {
    case Tab::home:
    case Tab::series:
    case Tab::films: return Tab::home;
    default: return m_current;
    }
}

int BottomNavBar::bottomInset() const
{
    return safeAreaInsetsOf(parentWidget()).bottom();
}

int BottomNavBar::fullHeight() const
{
    return kShadeHeight + kRowHeight + bottomInset();
}

void BottomNavBar::place(const QRect& area)
{
    if (m_shade) {
        m_shade->setGeometry(area.left(), area.top(), area.width(), kShadeHeight);
        m_shade->show();
        m_shade->raise();
    }
    // The shade takes the top kShadeHeight of the area and the bar the rest. With an area of
    // fullHeight() that leaves the row plus the bottom inset. The bar is raised after the shade,
    // so it ends up in front.
    setGeometry(area.left(), area.top() + kShadeHeight, area.width(), area.height() - kShadeHeight);
    raise();
}

void BottomNavBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int n = int(m_items.size());
    for (int i = 0; i < n; ++i) {
        // Equal widths, in reading order.
        const int x0 = width() * i / n;
        // Both edges are computed from the full width, so rounding leaves no gap or overlap: 390
        // over four items gives edges 0, 97, 195, 292 and 390. In a right-to-left layout the first
        // item then starts at 390 - 97 = 293.
        const int x1 = width() * (i + 1) / n;
        QRect r(x0, 0, x1 - x0, kRowHeight);
        if (layoutDirection() == Qt::RightToLeft)
            r.moveLeft(width() - x1);
        m_items[i]->setGeometry(r);
    }
}

void BottomNavBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The items fill only the top kRowHeight, so this fill also colours the bottom inset beneath
    // them.
    p.fillRect(rect(), kBarColor);
}
