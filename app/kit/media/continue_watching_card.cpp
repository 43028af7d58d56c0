/*
 * Shows one resumable title as a tappable poster card and opens its options sheet. The card's look
 * is composed by paintCard() and kept in m_cache, which is dropped when the poster reports a
 * change. A tap runs the play action, while a long press and the corner button both lead to
 * openOptions(). The sheet gets copies of the other two actions, and ContinueCardOptions turns
 * them into list entries.
 */
#include "kit/media/continue_watching_card.h"

#include "core/base/digits.h"
#include "core/base/launch.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/navigator.h"
#include "kit/lists/list_tile.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/shown_texts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kOptionsSize = 30;
constexpr qreal kOptionsInset = 6;
constexpr qreal kLabelInset = 8;
constexpr qreal kLabelGap = 6;
constexpr qreal kHoverScale = 1.04;
constexpr qreal kPressScale = 0.96;

// The small round "گزینه‌ها" button in the card's top corner.
class CardOptionsButton : public Pressable
{
public:
    explicit CardOptionsButton(QWidget* parent) : Pressable(parent)
    {
        setFixedSize(int(kOptionsSize), int(kOptionsSize));
        setRingRadius(Radius::pill);
        setHoverScale(1.1);
        setPressScale(kPressScale);
        setAccessibleName(QStringLiteral("گزینه\u200Cها"));
        setToolTip(QStringLiteral("گزینه\u200Cها"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blackAt(isHighlighted() ? 0.7 : 0.5));
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, QRectF(rect()), Icon("more_vert"), 18, Palette::white, layoutDirection());
    }
};
} // namespace

// A series ignores the fraction, and a film ignores season and episode. A film with a fraction of
// 0 or below counts as not started.
QString continueCardLabel(const Title& title, int season, int episode, double fraction)
{
    if (title.isSeries())
        return QStringLiteral("فصل ") + formatPersianDigits(season) + QStringLiteral(" · قسمت ")
            + formatPersianDigits(episode);
    return fraction > 0 ? QStringLiteral("ادامه") : QStringLiteral("پخش");
}

// Season and episode are not stored: they go into the label text here, and no setter changes it,
// so new progress needs a new card.
ContinueWatchingCard::ContinueWatchingCard(const Title& title, qreal width, int season, int episode, double fraction,
                                           ContinueCardActions actions, QWidget* parent)
    : Pressable(parent)
    , m_title(title)
    , m_width(width)
    , m_fraction(fraction)
    , m_actions(std::move(actions))
{
    AppNetworkImageSpec spec;
    spec.url = title.posterUrl.value_or(QString());
    spec.placeholderColor = Palette::imagePlaceholder;
    spec.width = width;
    m_poster = new AppNetworkImage(spec, this, this);
    connect(m_poster, &PaintLayer::changed, this, [this] {
        // Dropping the cached painting comes first; update() alone would show the card without the
        // new poster.
        m_cache.invalidate();
        update();
    });

    m_label = TextBlock(continueCardLabel(title, season, episode, fraction), textStyle(12, 700));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    setShownTexts(this, {m_label.text()});

    setHoverScale(kHoverScale);
    setPressScale(kPressScale);
    setRingRadius(kCornerRadius);
    setAccessibleName(title.titleFa.isEmpty() ? title.titleEn : title.titleFa);
    // m_actions is read when the tap comes, so a later setActions() takes effect. With an empty
    // play action the tap does nothing.
    setOnTap([this] {
        if (m_actions.play)
            m_actions.play();
    });
    setOnLongPress([this] { openOptions(); });

    m_options = new CardOptionsButton(this);
    m_options->setOnTap([this] { openOptions(); });
    // The options button must exist by now, since resizeEvent() moves it without a null check.
    setFixedSize(sizeHint());
}

QWidget* ContinueWatchingCard::optionsButton() const
{
    return m_options;
}

QSize ContinueWatchingCard::sizeHint() const
{
    // The card is two wide to three high: a width of 130 gives a height of 195.
    return QSize(int(std::lround(m_width)), int(std::lround(m_width * 1.5)));
}

void ContinueWatchingCard::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a card 130 wide the button's left edge is at 6 under right-to-left, and at 130 - 6 - 30 =
    // 94 otherwise.
    const qreal x = rtl ? kOptionsInset : width() - kOptionsInset - kOptionsSize;
    // The top corner at the end of the reading direction, clear of the poster's start.
    m_options->move(int(x), int(kOptionsInset));
}

void ContinueWatchingCard::openOptions()
{
    // With local copies the builder needs no pointer to the card. Calling setActions() later does
    // not reach a sheet already opened.
    auto details = m_actions.details;
    auto remove = m_actions.remove;
    BottomSheetOptions options;
    options.barrierLabel = QStringLiteral("گزینه\u200Cها");
    auto build = [details, remove]() -> QWidget* {
        return new BottomSheetPanel(new ContinueCardOptions(details, remove));
    };
    launchDetached(showBottomSheet(this, build, options).then([](RouteResult) {}), "Continue card options");
}

void ContinueWatchingCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cache.paint(this, painter, false, [this](QPainter& p) { paintCard(p); });
}

void ContinueWatchingCard::paintCard(QPainter& p)
{
    const QRectF box(rect());
    p.save();
    p.setClipPath(roundedPath(box, kCornerRadius));
    p.fillRect(box, Palette::imagePlaceholder);
    m_poster->paint(p, box);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // The shade starts at 45% of the height and is full from 90%, so in a card 195 high it deepens
    // from about 88 to 176 and darkens the ground under the label and the bar.
    shade.setColorAt(0.45, blackAt(0));
    shade.setColorAt(0.9, blackAt(0.9));
    shade.setColorAt(1, blackAt(0.9));
    p.fillRect(box, shade);
    p.restore();

    // The play badge in the centre.
    const QRectF badge(box.center() - QPointF(kBadgeSize / 2, kBadgeSize / 2), QSizeF(kBadgeSize, kBadgeSize));
    p.setBrush(blackAt(0.45));
    p.setPen(QPen(whiteAt(0.7), 1.5));
    p.drawEllipse(badge);
    paintIcon(p, badge, Icon("play_arrow"), 26, Palette::white, layoutDirection());

    // The label over the progress bar at the bottom.
    const QRectF bar(box.left() + kLabelInset, box.bottom() - kLabelInset - ThinProgressBar::kHeight,
                     box.width() - 2 * kLabelInset, ThinProgressBar::kHeight);
    // The bar is placed from the bottom edge and the label from the bar, so the label's measured
    // height decides only its own top. In a card 195 high the bar ends at 187.
    ThinProgressBar::paintBar(p, bar, m_fraction, layoutDirection());
    const qreal labelHeight = m_label.sizeFor(bar.width()).height();
    m_label.paint(p, QRectF(bar.left(), bar.top() - kLabelGap - labelHeight, bar.width(), labelHeight));
}

ContinueCardOptions::ContinueCardOptions(std::function<void()> details, std::function<void()> remove, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::xs, 0, Spacing::xs, Spacing::m);
    column->setSpacing(Spacing::xs);
    auto entry = [this, column](const Icon& icon, const QString& text, std::function<void()> action) {
        auto* tile = new ListTile(icon, text, QString(), {}, Palette::textPrimary, false, this);
        // With an empty action the entry still closes the sheet.
        tile->setOnTap([tile, action] {
            closeRouteOf(tile);
            if (action)
                action();
        });
        column->addWidget(tile);
        m_entries << tile;
    };
    // entries() follows the order of these calls: details first, removal second.
    entry(Icon("info_outline"), QStringLiteral("جزئیات عنوان"), std::move(details));
    entry(Icon("remove_circle_outline"), QStringLiteral("حذف از ادامه\u200Cی تماشا"), std::move(remove));
}
