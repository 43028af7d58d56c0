/*
 * Puts a back control and tab shortcuts above a title page in one of two forms, compact or wide,
 * chosen from the screen metrics. TitleTopBar holds the form as a child without a layout: a resize
 * calls buildForm(), which replaces the form when the metrics cross over, and then stretches it
 * over the bar's rectangle. Both forms get the same two callbacks, leading to goBack() and
 * leadToTab(), so navigation does not depend on the form in use.
 */
#include "core/chrome/title_top_bar.h"
#include "core/chrome/account_menu_button.h"
#include "core/chrome/main_nav_bar.h"
#include "kit/controls/icon_action_button.h"
#include "kit/layers/navigator.h"
#include "kit/paint/brand_mark.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QResizeEvent>

namespace {
constexpr int kStartPadding = 8;
constexpr int kEndPadding = 12;
constexpr int kTopPadding = 6;
constexpr int kBottomPadding = 8;

IconActionButton* backControl(std::function<void()> onBack)
{
    return new IconActionButton(Icon("arrow_back"), TitleTopBar::kBackTooltip, std::move(onBack));
}
} // namespace

const QString TitleTopBar::kBackTooltip = QStringLiteral("بازگشت");
const QString TitleTopBar::kSearchTooltip = QStringLiteral("جستجو");

// ---- TitleCompactBar ----------------------------------------------------------------

TitleCompactBar::TitleCompactBar(ScrollController* controller, std::function<void()> onBack,
                                 std::function<void(Tab)> onSelect, QWidget* parent)
    : TopBarFrame(controller, parent)
{
    setObjectName(QStringLiteral("TitleCompactBar"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    const int top = safeAreaInsetsOf(parent).top() + kTopPadding;
    // Margins are physical: the start side is the right one under right-to-left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right-to-left gives 12 on the left and 8 on the right, which keeps the smaller padding
    // beside the back button.
    row->setContentsMargins(rtl ? kEndPadding : kStartPadding, top, rtl ? kStartPadding : kEndPadding, kBottomPadding);
    m_back = backControl(std::move(onBack));
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::xs);
    m_brand = new Pressable(this);
    m_brand->setChild(new BrandMark(kBrandSize));
    m_brand->setHoverScale(1.04);
    m_brand->setPressScale(0.96);
    m_brand->setRingRadius(Radius::small);
    m_brand->setAccessibleName(tabLabel(Tab::home));
    m_brand->setOnTap([onSelect] {
        if (onSelect)
            onSelect(Tab::home);
    });
    row->addWidget(m_brand, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_search = new IconActionButton(Icon("search"), TitleTopBar::kSearchTooltip, [onSelect] {
        if (onSelect)
            onSelect(Tab::search);
    });
    row->addWidget(m_search, 0, Qt::AlignVCenter);
    m_account = new AccountMenuButton(this);
    row->addWidget(m_account, 0, Qt::AlignVCenter);
}

QSize TitleCompactBar::sizeHint() const
{
    // The sum has to match the constructor's margins plus one row, and barHeight() repeats it for
    // the time before a form exists: with a top inset of 24 it is kRowHeight + 38.
    return QSize(QWidget::sizeHint().width(),
                 safeAreaInsetsOf(parentWidget()).top() + kTopPadding + kRowHeight + kBottomPadding);
}

// ---- TitleTopBar ------------------------------------------------------------------------

TitleTopBar::TitleTopBar(ScrollController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("TitleTopBar"));
    // The form is chosen once the bar is laid out inside its window.
}

IconActionButton* TitleTopBar::backButton() const
{
    if (m_compact)
        return m_compact->backButton();
    // The wide bar is searched by the object name that buildForm() gives its back button, so the
    // two strings must stay equal. Before the first build the result is null.
    return m_wide ? m_wide->findChild<IconActionButton*>(QStringLiteral("titleBack")) : nullptr;
}

int TitleTopBar::barHeight() const
{
    if (m_compact)
        return m_compact->sizeHint().height();
    if (m_wide)
        return MainNavBar::kHeight;
    return ScreenMetrics::of(this).isCompact()
        ? safeAreaInsetsOf(this).top() + kTopPadding + TitleCompactBar::kRowHeight + kBottomPadding
        : MainNavBar::kHeight;
}

QSize TitleTopBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), barHeight());
}

void TitleTopBar::goBack()
{
    Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    // The check on isLeaving() makes a quick second tap do nothing while the route is already on
    // its way out.
    if (route && navigator->canPop() && !route->isLeaving())
        route->close();
}

void TitleTopBar::leadToTab(Tab tab)
{
    // Looked up before the request is set, because directly connected listeners run inside set().
    // The request goes out before the pop, so it is in place when the shell comes back into view.
    Navigator* navigator = Navigator::of(this);
    requestedTab().set(tab);
    if (navigator)
        navigator->popToFirst();
}

void TitleTopBar::buildForm()
{
    const bool compact = ScreenMetrics::of(this).isCompact();
    // m_built covers the first call, when there is no form yet to compare with; later resizes that
    // keep the form return here.
    if (m_built && compact == isCompact())
        return;
    m_built = true;
    delete m_wide;
    delete m_compact;
    // The callbacks are handed to other widgets and hold the bar weakly, so a call after its
    // destruction does nothing.
    QPointer<TitleTopBar> self(this);
    auto onBack = [self] {
        if (self)
            self->goBack();
    };
    auto onSelect = [self](Tab tab) {
        if (self)
            self->leadToTab(tab);
    };
    QWidget* bar = nullptr;
    if (compact) {
        m_compact = new TitleCompactBar(m_controller, onBack, onSelect, this);
        bar = m_compact;
    } else {
        IconActionButton* back = backControl(onBack);
        back->setObjectName(QStringLiteral("titleBack"));
        m_wide = new MainNavBar(std::nullopt, back, m_controller, onSelect, this);
        bar = m_wide;
    }
    bar->setGeometry(rect());
    // A child added to a visible parent stays hidden until it is shown, and no layout does that
    // here.
    bar->show();
    // The two forms can differ in height, so the parent's layout is told to ask for sizeHint()
    // again.
    updateGeometry();
}

void TitleTopBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    buildForm();
    if (m_wide)
        m_wide->setGeometry(rect());
    if (m_compact)
        m_compact->setGeometry(rect());
}
