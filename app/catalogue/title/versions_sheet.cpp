/*
 * Builds the list of versions for one episode and hands the chosen link's id back to the caller.
 * openVersionsSheet gives the bottom sheet a builder, which creates a VersionsSheet inside a
 * panel. The sheet filters the group's links through episodeVersions and makes a VersionRow for
 * each result. A tap on a row closes the route first and then calls onChoose, while the row's
 * download button handles its own taps.
 */
#include "catalogue/title/versions_sheet.h"
#include "core/chrome/download_button.h"
#include "catalogue/title/title_meta_line.h"
#include "catalogue/title/episodes/episode_texts.h"
#include "core/base/launch.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/shown_texts.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 26;
constexpr int kIconGap = 12;
constexpr int kChipGap = 10;
constexpr int kSizeGap = 8;
constexpr int kPadX = 14;

TextView* oneLine(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* view = new TextView(text, style, parent);
    view->setMaxLines(1);
    view->setSoftWrap(false);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The cast cuts off the fraction, so one pixel is added to keep the label at least as wide as
    // its text: 41.6 becomes 42. The height is rounded up for the same reason. The fixed size
    // leaves the row's spare width to the stretch.
    view->setFixedSize(int(view->block().naturalWidth()) + 1, int(std::ceil(view->block().lineHeight())));
    return view;
}
} // namespace

// ---- VersionRow ----------------------------------------------------------------------

QString VersionRow::qualityText(const Link& link)
{
    return link.qualityLabel.isEmpty() ? QStringLiteral("پخش") : formatPersianDigits(link.qualityLabel);
}

// Children are added in reading order, and the gap before an optional part is added together with
// it, so a link without labels or size leaves no hole. The hover value repaints the row at its
// changes through the callback given here.
VersionRow::VersionRow(const Title& title, const Link& link, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_link(link)
    , m_hover(this, 0.0, [this] { update(); })
{
    setHoverScale(1);
    setPressScale(0.96);
    setRingRadius(kRadius);
    setFixedHeight(kHeight);
    setOnTap(std::move(onTap));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, 0, kPadX, 0);
    row->setSpacing(0);
    auto* icon = new IconView(Icon("play_circle"), kIconSize, Palette::textPrimary, this);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(kIconGap);
    row->addWidget(oneLine(qualityText(link), textStyle(15, 800), this), 0, Qt::AlignVCenter);
    const QString labels = versionLabels(link);
    if (!labels.isEmpty()) {
        row->addSpacing(kChipGap);
        row->addWidget(new MetaChip(labels, 11, this), 0, Qt::AlignVCenter);
    }
    // Takes the spare width, which pushes the size and the download button to the far end of the
    // row.
    row->addStretch(1);
    if (!link.size.isEmpty()) {
        row->addWidget(oneLine(localizedSizeText(link.size), textStyle(12.5, 400, Palette::textSecondary), this), 0,
                       Qt::AlignVCenter);
        row->addSpacing(kSizeGap);
    }
    // Lets presses on the icon and texts fall through to the row. The loop must run before the
    // download button is created: it marks the direct children that exist at this point, and a
    // button added earlier would lose its taps to the row.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The version's download control takes its own taps.
    row->addWidget(new DownloadButton(title, link.season, link.episode, link, kDownloadSize, this), 0,
                   Qt::AlignVCenter);
}

void VersionRow::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    // The target is 1 while highlighted and 0 otherwise; paintEvent reads the value in between.
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

void VersionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal hover = m_hover.value();
    const QRectF card = rect();
    // From rest to full hover the sheen factor goes from 1.1 to 1.8 and the border's alpha from
    // 0.06 to 0.18. At half way they are 1.45 and 0.12.
    fillRounded(p, card, kRadius, sheenGradient(1.1 + 0.7 * hover));
    strokeRounded(p, card, kRadius, whiteAt(0.06 + 0.12 * hover), Stroke::hairline);
}

// ---- VersionsSheet --------------------------------------------------------------------

VersionsSheet::VersionsSheet(const Title& title, const EpisodeLinks& group, AudioPref audio,
                             std::function<void(const QString& linkId)> onChoose, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::xs, 0, Spacing::xs, Spacing::m);
    column->setSpacing(0);
    m_heading = new TextView(QStringLiteral("نسخه\u200Cهای قسمت ") + formatPersianDigits(group.episode),
                             textStyle(18, 800), this);
    m_heading->setAlign(TextAlign::start);
    column->addWidget(m_heading);
    column->addSpacing(kHeadingGap);
    const QList<Link> versions = episodeVersions(group.links, audio);
    for (const Link& link : versions) {
        VersionRow* row = nullptr;
        // Copied so that the tap handler does not refer to the local list of versions, which is
        // gone once the constructor returns.
        const QString id = link.id;
        // Created with an empty tap handler because the real one captures the row's own pointer,
        // which has no value until the row exists.
        row = new VersionRow(title, link, {}, this);
        row->setOnTap([row, id, onChoose] {
            // The sheet closes first; then the version plays.
            closeRouteOf(row);
            if (onChoose)
                onChoose(id);
        });
        m_rows << row;
        column->addWidget(row);
        column->addSpacing(kRowGap);
    }
}

QString VersionsSheet::headingText() const
{
    return m_heading->text();
}

void openVersionsSheet(QWidget* context, const Title& title, const EpisodeLinks& group, AudioPref audio,
                       std::function<void(const QString& linkId)> onChoose)
{
    BottomSheetOptions options;
    options.maxHeightFactor = VersionsSheet::kMaxHeightFactor;
    options.barrierLabel = QStringLiteral("نسخه\u200Cها");
    // Captures copies, because the sheet is launched detached and this function can return while
    // its reference parameters are still needed by the builder.
    auto build = [title, group, audio, onChoose]() -> QWidget* {
        return new BottomSheetPanel(new VersionsSheet(title, group, audio, onChoose));
    };
    // The continuation drops the route's result: the choice has already been reported through
    // onChoose.
    launchDetached(showBottomSheet(context, build, options).then([](RouteResult) {}), "Episode versions");
}
