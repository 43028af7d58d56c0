/*
 * Frames a page: an animated backdrop below, and over it a column with a header, optional tabs and
 * a body of limited width. The constructor builds the frame, and later calls mostly restyle and
 * place it. applyWidthClass() picks the narrow or wide measures and placeChildren() then sets the
 * geometry, in this order because placing reads the chosen class. Both run at construction, on
 * resize and on show. CentredBox does the centring and passes its child's size needs on to the
 * column.
 */
#include "kit/media/page_scaffold.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/media/loading_backdrop.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

const QString PageScaffold::kBackTooltip = QStringLiteral("بازگشت");

namespace {
constexpr qreal kBackSize = 42;
constexpr qreal kBackIconSize = 20;
constexpr int kTabHeight = 38;
constexpr int kHeaderRise = 10;
constexpr int kHeaderEntranceMs = 600;

// The round back button: closes the current page as a system back request does.
class BackButton : public Pressable
{
public:
    explicit BackButton(QWidget* parent = nullptr) : Pressable(parent), m_lit(this, 0.0, [this] { update(); })
    {
        setHoverScale(1.06);
        setPressScale(0.96);
        setRingRadius(Radius::control);
        setFixedSize(int(kBackSize), int(kBackSize));
        setToolTip(plainToolTip(PageScaffold::kBackTooltip));
        setAccessibleName(PageScaffold::kBackTooltip);
        setOnTap([this] {
            // The navigator is looked up at the tap, as the button is created without a parent and
            // gets its place in the page later.
            if (Navigator* navigator = Navigator::of(this))
                launchDetached(
                    [](QPointer<Navigator> n) -> QCoro::Task<> {
                        // The pointer comes in as a parameter because a coroutine keeps its
                        // parameters, while captures would die with the temporary lambda. QPointer
                        // turns null if the navigator is deleted before this runs.
                        if (n)
                            co_await n->maybePop();
                    }(navigator),
                    "Back request");
        });
    }

protected:
    void pressableStateChanged() override
    {
        m_lit.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::pressMs);
        update();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the outline, which is drawn centred on its path, within the
        // widget.
        const QRectF box(0.5, 0.5, kBackSize - 1, kBackSize - 1);
        painter.setPen(QPen(whiteAt(0.12), Stroke::hairline));
        painter.setBrush(whiteAt(0.08 + 0.08 * m_lit.value()));
        painter.drawEllipse(box);
        // The back arrow is directional: under right-to-left it points right.
        paintIcon(painter, QRectF(0, 0, kBackSize, kBackSize), Icon("arrow_back"), kBackIconSize, Palette::textPrimary,
                  layoutDirection());
    }

private:
    Animated<qreal> m_lit;
};

// The pill around the page tabs.
class TabPill : public QWidget
{
public:
    explicit TabPill(QTabBar* bar, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(4, 4, 4, 4);
        box->setSpacing(0);
        box->addWidget(bar);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, QRectF(rect()), Radius::pill, whiteAt(0.05));
        strokeRounded(painter, QRectF(rect()), Radius::pill, QColor(255, 255, 255, 31), Stroke::hairline);
    }
};

// Holds one child centred across its width, at most maxWidth wide, at full height.
class CentredBox : public QWidget
{
public:
    CentredBox(QWidget* child, qreal maxWidth) : m_child(child), m_maxWidth(int(std::floor(maxWidth)))
    {
        child->setParent(this);
        QSizePolicy policy = child->sizePolicy();
        // The box takes the width it can get but keeps the child's vertical policy, so the column
        // shares out height as if it held the child itself.
        setSizePolicy(QSizePolicy::Expanding, policy.verticalPolicy());
    }

    QSize sizeHint() const override
    {
        const QSize hint = m_child->sizeHint();
        return QSize(qMin(hint.width(), m_maxWidth), heightFor(qMin(hint.width(), m_maxWidth)));
    }
    QSize minimumSizeHint() const override
    {
        const QSize hint = m_child->minimumSizeHint();
        return QSize(qMin(hint.width(), m_maxWidth), hint.height());
    }
    bool hasHeightForWidth() const override { return m_child->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        // Margins come off before the limit applies, just as in place(). With a width of 1000,
        // side margins of 24 and a limit of 900, the child is asked for its height at 900, the
        // width it will get.
        return heightFor(qMin(width - m_margins.left() - m_margins.right(), m_maxWidth));
    }

    void setContentMargins(const QMargins& margins)
    {
        m_margins = margins;
        updateGeometry();
        // The box's own size may stay the same, and then no resize event would move the child, so
        // it is placed here as well.
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    bool event(QEvent* e) override
    {
        // The box has no QLayout, so a change in the child's size needs reaches it as this event,
        // and updateGeometry() hands the news on to the column.
        if (e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(e);
    }

private:
    int heightFor(int width) const
    {
        const int h = m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
        return h + m_margins.top() + m_margins.bottom();
    }
    void place()
    {
        const QRect inner = rect().marginsRemoved(m_margins);
        const int width = qMin(inner.width(), m_maxWidth);
        // In a box 1200 wide with side margins of 24 and a limit of 1000, 1152 remain inside, and
        // the child starts at 24 + 76 = 100.
        m_child->setGeometry(inner.left() + (inner.width() - width) / 2, inner.top(), width, inner.height());
    }

    QWidget* m_child;
    int m_maxWidth;
    QMargins m_margins;
};

} // namespace

PageScaffold::PageScaffold(PageScaffoldSpec spec, QWidget* parent)
    : QWidget(parent), m_spec(std::move(spec)),
      m_backdrop(new LoadingBackdrop(m_spec.backdropImageUrl, Palette::brandRed, Palette::violet, this)),
      m_column(new QWidget(this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::background);
    setPalette(p);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_spec.topBar)
        column->addWidget(m_spec.topBar);

    // The header row.
    m_header = new QWidget;
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setSpacing(0);
    if (!m_spec.topBar) {
        m_back = new BackButton;
        m_headerRow->addWidget(m_back, 0, Qt::AlignVCenter);
        // The gap is a widget rather than spacing so that applyWidthClass() can change its width.
        // It is made only along with the back button, so it is tested for null there.
        m_backGap = new QWidget;
        m_headerRow->addWidget(m_backGap);
    }
    if (m_spec.icon) {
        m_badge = new IconBadge(*m_spec.icon, Palette::brandRed, 40);
        m_headerRow->addWidget(m_badge, 0, Qt::AlignVCenter);
        m_badgeGap = new QWidget;
        m_badgeGap->setFixedWidth(12);
        m_headerRow->addWidget(m_badgeGap);
    }
    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    m_title = new TextView(m_spec.title, displayFontStyle(32));
    m_title->setMaxLines(1);
    m_title->setSoftWrap(false);
    titleColumn->addWidget(m_title);
    m_titleColumn = titleColumn;
    if (!m_spec.subtitle.isEmpty()) {
        m_subtitle = new TextView(m_spec.subtitle, textStyle(13, 400, Palette::textSecondary));
        m_subtitle->setMaxLines(1);
        m_subtitle->setSoftWrap(false);
        titleColumn->addWidget(m_subtitle);
    }
    titles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_headerRow->addWidget(titles, 1, Qt::AlignVCenter);
    for (QWidget* action : m_spec.actions) {
        // A null action is skipped together with its gap.
        if (!action)
            continue;
        m_headerRow->addSpacing(6);
        m_headerRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    auto* entrance = new FadeSlideIn(m_header, 0, kHeaderRise, kHeaderEntranceMs, true);
    // The header's side margins lie inside this limit and the body's outside its own, hence the
    // extra width.
    column->addWidget(new CentredBox(entrance, m_spec.maxContentWidth + kHeaderExtraWidth));

    // The page tabs.
    if (m_spec.tabs) {
        m_tabBar = new QTabBar;
        m_tabBar->setExpanding(false);
        m_tabBar->setUsesScrollButtons(true);
        m_tabBar->setDrawBase(false);
        m_tabBar->setFocusPolicy(Qt::TabFocus);
        for (const QString& label : *m_spec.tabs)
            m_tabBar->addTab(label);
        m_tabBar->setFixedHeight(kTabHeight);
        if (m_tabBar->count() > 0)
            m_tabBar->setCurrentIndex(0);
        auto* pill = new TabPill(m_tabBar);
        m_tabHolder = new QWidget;
        m_tabRow = new QHBoxLayout(m_tabHolder);
        m_tabRow->setSpacing(0);
        m_tabRow->addWidget(pill, 0, Qt::AlignLeading | Qt::AlignVCenter);
        m_tabRow->addStretch(1);
        column->addWidget(new CentredBox(m_tabHolder, m_spec.maxContentWidth + kHeaderExtraWidth));
    }

    // The body takes the rest, centred and at most maxContentWidth wide.
    if (!m_spec.body)
        m_spec.body = new QWidget;
    // CentredBox uses its child without a null check, hence the empty widget made above when there
    // is no body.
    m_bodyHolder = new CentredBox(m_spec.body, m_spec.maxContentWidth);
    // This replaces the policy copied from the body, so the holder fills the height whatever the
    // body prefers.
    m_bodyHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_bodyHolder, 1);

    applyWidthClass();
    applyStartAlign();
    placeChildren();
}

void PageScaffold::setSubtitle(const QString& subtitle)
{
    m_spec.subtitle = subtitle;
    if (!m_subtitle) {
        if (subtitle.isEmpty())
            return;
        m_subtitle = new TextView(subtitle, textStyle(13, 400, Palette::textSecondary));
        m_subtitle->setMaxLines(1);
        m_subtitle->setSoftWrap(false);
        // The constructor's applyStartAlign() ran before this view existed, so the alignment is
        // set here.
        m_subtitle->setAlign(startAlignFor(layoutDirection()));
        m_titleColumn->addWidget(m_subtitle);
        return;
    }
    m_subtitle->setText(subtitle);
    // An empty subtitle is hidden rather than deleted, so it takes no room in the column and can
    // come back.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void PageScaffold::applyStartAlign()
{
    // The title and subtitle keep their own direction but sit at the start of the page.
    const TextAlign start = startAlignFor(layoutDirection());
    m_title->setAlign(start);
    if (m_subtitle)
        m_subtitle->setAlign(start);
}

void PageScaffold::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        applyStartAlign();
    QWidget::changeEvent(event);
}

PageScaffold* PageScaffold::of(const QWidget* widget)
{
    // The search begins at the parent, so a PageScaffold passed in gets the frame around it, not
    // itself. A null widget gives null.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<PageScaffold*>(w))
            return frame;
    }
    return nullptr;
}

void PageScaffold::applyWidthClass()
{
    const qreal width = ScreenMetrics::of(this).width;
    // A width that is not a number counts as wide.
    const bool compact = std::isfinite(width) && width < kCompactBelow;
    // Measures are set again only when the class changes; m_classKnown lets the first call through
    // whatever m_compact holds.
    if (m_classKnown && compact == m_compact)
        return;
    m_classKnown = true;
    m_compact = compact;
    const int side = compact ? 12 : 24;
    m_headerRow->setContentsMargins(side, m_spec.topBar ? 4 : 12, side, 8);
    if (m_backGap)
        m_backGap->setFixedWidth(compact ? 12 : 16);
    if (m_badge)
        m_badge->setBadgeSize(compact ? 34 : 40);
    m_title->setStyle(displayFontStyle(compact ? 25 : 32));
    if (m_tabRow)
        m_tabRow->setContentsMargins(side, 4, side, 6);
}

void PageScaffold::placeChildren()
{
    m_backdrop->setGeometry(rect());
    // The column keeps clear of the safe area at the left, top and right; the body also at the bottom.
    const QMargins safe = safeAreaInsetsOf(this);
    // The bottom inset is left to the body's margin, so the column itself reaches the lower edge.
    // With insets of 30 at the top and 20 at the bottom, a page 800 high has a column from 30 to
    // 800 and a body ending at 780.
    m_column->setGeometry(rect().adjusted(safe.left(), safe.top(), -safe.right(), 0));
    if (m_bodyHolder) {
        // On a wide page the body at its limit and its two margins together take maxContentWidth +
        // kHeaderExtraWidth, the same as the header's limit.
        const int side = !m_spec.bodySideMargins ? 0
                         : m_compact             ? int(pageGutter(ScreenMetrics::of(this)))
                                                 : int(kHeaderExtraWidth / 2);
        // The cast holds because the constructor sets m_bodyHolder to a CentredBox.
        static_cast<CentredBox*>(m_bodyHolder)->setContentMargins(QMargins(side, 0, side, safe.bottom()));
    }
    m_backdrop->lower();
}

void PageScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidthClass();
    placeChildren();
}

void PageScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The screen metrics or the safe area may have changed while the page was hidden, without a
    // resize to report it.
    applyWidthClass();
    placeChildren();
}
