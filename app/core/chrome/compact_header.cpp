/*
 * Lays out the top row of a compact window once, then switches its leading side between the brand
 * mark and a title as the tab changes. setCurrentTab stores the tab and updateLeading shows or
 * hides the existing widgets, so nothing is rebuilt. The visible state, titleText and showsBrand
 * share one rule, showsTitleFor, which keeps them in agreement. A tap on search goes out through
 * the onSelect callback and leaves the header's own tab alone, so the owner has to call
 * setCurrentTab.
 */
#include "core/chrome/compact_header.h"
#include "kit/style/reading_order.h"

#include "core/chrome/account_menu_button.h"
#include "kit/paint/brand_mark.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kStartPadding = 16;
constexpr int kTopPadding = 6;
constexpr int kEndPadding = 12;
constexpr int kBottomPadding = 8;
constexpr int kBrandSize = 22;

// The plain search icon button of the compact header.
class CompactSearchButton : public Pressable
{
public:
    explicit CompactSearchButton(std::function<void()> onTap, QWidget* parent = nullptr)
        : Pressable(parent)
    {
        setHoverScale(1);
        setPressScale(0.9);
        setRingRadius(Radius::control);
        setAccessibleName(tabLabel(Tab::search));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setOnTap(std::move(onTap));
    }
    // The fixed size policy makes this hint the button's real size in the row.
    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHighlighted())
            fillRounded(p, QRectF(rect()), Radius::pill, whiteAt(0.08));
        paintIcon(p, QRectF(rect()), Icon("search"), 24, Palette::textPrimary, layoutDirection());
    }
};

// A tab not listed here falls to the brand, a newly added one included.
bool showsTitleFor(Tab tab)
{
    return tab == Tab::newHot || tab == Tab::myList || tab == Tab::search;
}
} // namespace

CompactHeader::CompactHeader(Tab current, ScrollController* controller, std::function<void(Tab)> onSelect,
                             QWidget* parent)
    : TopBarFrame(controller, parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("CompactHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    // sizeHint adds up the same inset and paddings, so a change here must be made there too.
    const int top = safeAreaInsetsOf(parent).top() + kTopPadding;
    // Margins are physical: the start side is the right one under right-to-left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_row->setContentsMargins(rtl ? kEndPadding : kStartPadding, top, rtl ? kStartPadding : kEndPadding, kBottomPadding);
    m_brand = new BrandMark(kBrandSize, this);
    m_row->addWidget(m_brand, 0, Qt::AlignVCenter);
    m_title = new TextView(QString(), textStyle(22, 800), this);
    m_title->setMaxLines(1);
    m_title->setVerticalAlignment(Qt::AlignVCenter);
    m_row->addWidget(m_title, 0, Qt::AlignVCenter);
    m_row->addSpacing(Spacing::xl);
    // The stretch takes the spare width and pushes search and account to the end; the spacing
    // before it remains as the smallest gap.
    m_row->addStretch(1);
    m_search = new CompactSearchButton([this] {
        // Calling an empty std::function throws, so a header built without a callback ignores the
        // tap.
        if (m_onSelect)
            m_onSelect(Tab::search);
    }, this);
    m_row->addWidget(m_search, 0, Qt::AlignVCenter);
    m_account = new AccountMenuButton(this);
    m_row->addWidget(m_account, 0, Qt::AlignVCenter);
    updateLeading();
    keepTabOrderByReading(this);
}

void CompactHeader::setCurrentTab(Tab tab)
{
    m_current = tab;
    updateLeading();
}

QString CompactHeader::titleText() const
{
    return showsTitleFor(m_current) ? tabLabel(m_current) : QString();
}

bool CompactHeader::showsBrand() const
{
    return !showsTitleFor(m_current);
}

void CompactHeader::updateLeading()
{
    const bool title = showsTitleFor(m_current);
    m_title->setText(title ? tabLabel(m_current) : QString());
    m_title->setVisible(title);
    m_brand->setVisible(!title);
    // A hidden widget takes no room in the layout, so the account button keeps its place at the
    // end.
    m_search->setVisible(m_current != Tab::search);
}

QSize CompactHeader::sizeHint() const
{
    // With no top inset this gives 0 + 6 + 44 + 8 = 58.
    return QSize(QWidget::sizeHint().width(),
                 safeAreaInsetsOf(parentWidget()).top() + kTopPadding + kRowHeight + kBottomPadding);
}
