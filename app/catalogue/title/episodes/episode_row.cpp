/*
 * Paints one episode as a card and keeps its few child buttons in step with the data. The row's
 * EpisodeRowData decides the height, the texts and the set of buttons; setData() swaps it in,
 * animates the watched state and rebuilds the buttons only if a different set or look is needed.
 * The tile, texts, bar and compact play circle are painted rather than being widgets, so
 * placeButtons(), trailingWidth() and paintEvent() must agree on the space each control takes.
 * Positions are measured from the start or end edge and mirrored for right-to-left layouts.
 */
#include "catalogue/title/episodes/episode_row.h"
#include "catalogue/title/episodes/episode_texts.h"
#include "core/base/launch.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/layers/popup_menu.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/shown_texts.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {
constexpr qreal kLineHeight = 1.4;
constexpr int kTextGap = 2;
// The corner radius follows the tile: 15.6 for a side of 52, 11.4 for 38.
constexpr qreal kTileRadiusShare = 0.3;

TextStyle nameStyle() { return textStyle(14, 700, Palette::textPrimary).withHeight(kLineHeight); }
TextStyle kindStyle() { return textStyle(12, 400, Palette::textSecondary).withHeight(kLineHeight); }

const QString kWatchedLabel = QStringLiteral("دیده\u200Cام");
const QString kUnwatchedLabel = QStringLiteral("دیده\u200Cنشده");
const QString kVersionsLabel = QStringLiteral("همه\u200Cی نسخه\u200Cها");
const QString kMoreLabel = QStringLiteral("بیشتر");
} // namespace

bool EpisodeRowData::watched() const
{
    // The bound is inclusive, and showsProgress() excludes watched episodes, so the check and the
    // progress bar don't belong to the same state.
    return fraction >= kWatchedFraction;
}

bool EpisodeRowData::showsProgress() const
{
    return fraction >= kStartedFraction && !watched();
}

EpisodeRowData episodeRowData(const Title& title, const EpisodeLinks& group, AudioPref audio, bool compact,
                              const std::optional<ProgressEntry>& entry)
{
    EpisodeRowData data;
    data.season = group.season;
    data.episode = group.episode;
    data.name = episodeTitleFor(title, group.season, group.episode);
    // A name made only of spaces counts as missing and gives way to the episode number.
    if (data.name.trimmed().isEmpty())
        data.name = QStringLiteral("قسمت ") + formatPersianDigits(group.episode);
    data.kindLine = episodeKindLine(group.links, audio, compact);
    data.fraction = entry ? episodeFraction(*entry, group.season, group.episode) : 0;
    // Counted for the given audio, so changing the audio can add or remove the versions action.
    data.versions = int(episodeVersions(group.links, audio).size());
    data.compact = compact;
    return data;
}

EpisodeRow::EpisodeRow(const EpisodeRowData& data, QWidget* parent)
    : Pressable(parent)
    , m_data(data)
    , m_name(data.name, nameStyle())
    , m_kind(data.kindLine, kindStyle())
    , m_number(formatPersianDigits(data.episode), textStyle(16, 800, Palette::textPrimary))
    , m_hover(this, 0.0, [this] { update(); })
    , m_watched(this, data.watched() ? 1.0 : 0.0, [this] { update(); })
{
    // No growth on hover; the card and the tile show it through m_hover instead.
    setHoverScale(1);
    setPressScale(0.96);
    setRingRadius(kRadius);
    m_name.setMaxLines(1);
    m_name.setSoftWrap(false);
    m_kind.setMaxLines(1);
    m_kind.setSoftWrap(false);
    m_number.setMaxLines(1);
    m_number.setAlign(TextAlign::center);
    setOnTap([this] {
        if (onPlay)
            onPlay();
    });
    // The height comes before the buttons because placeButtons() centres them on height().
    setFixedHeight(heightFor(data.compact, data.showsProgress()));
    rebuildButtons();
    publishTexts();
}

// Static, so that a list can reserve a row's space without building it. The taller of tile and
// texts wins: if the two lines come to 19.6 and 16.8, the texts take 38.4 with the gap, which
// gives 39 + 24 = 63 for a compact row and 52 + 24 = 76 for a wide one. The sum has to match the
// text block in paintEvent().
int EpisodeRow::heightFor(bool compact, bool showsProgress)
{
    const qreal texts = nameStyle().lineHeight() + kTextGap + kindStyle().lineHeight()
        + (showsProgress ? kBarGap + ThinProgressBar::kHeight : 0);
    return int(std::ceil(std::max(tileSide(compact), texts))) + 2 * kPadding;
}

QSize EpisodeRow::sizeHint() const
{
    return QSize(480, heightFor(m_data.compact, m_data.showsProgress()));
}

void EpisodeRow::setData(const EpisodeRowData& data)
{
    if (data == m_data)
        return;
    // Only what alters the buttons counts. Going from 1 version to 2 adds a button, going from 3
    // to 4 changes nothing.
    const bool buttonsChange = data.compact != m_data.compact || data.watched() != m_data.watched()
        || (data.versions >= 2) != (m_data.versions >= 2);
    m_data = data;
    m_name.setText(data.name);
    m_kind.setText(data.kindLine);
    m_number.setText(formatPersianDigits(data.episode));
    m_watched.animateTo(data.watched() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    setFixedHeight(heightFor(data.compact, data.showsProgress()));
    if (buttonsChange)
        rebuildButtons();
    publishTexts();
    update();
}

void EpisodeRow::publishTexts()
{
    QStringList texts{m_data.name, m_data.kindLine};
    // The check replaces the number on a watched tile, so the number is published only while it
    // can be seen.
    if (!m_data.watched())
        texts.prepend(m_number.text());
    setShownTexts(this, texts);
}

QStringList EpisodeRow::menuLabels() const
{
    // Has to list the same entries in the same order as openMenu().
    QStringList labels{m_data.watched() ? kUnwatchedLabel : kWatchedLabel};
    if (m_data.versions >= 2)
        labels << kVersionsLabel;
    return labels;
}

void EpisodeRow::openMenu()
{
    QList<PopupMenuItem> items;
    items.append(PopupMenuItem{Icon(m_data.watched() ? "remove_done" : "done"),
                               m_data.watched() ? kUnwatchedLabel : kWatchedLabel});
    if (m_data.versions >= 2)
        items.append(PopupMenuItem{Icon("tune"), kVersionsLabel});
    QPointer<EpisodeRow> self(this);
    const bool watched = m_data.watched();
    // The coroutine outlives this call while the menu is open. Its parameters are copied into its
    // frame, whereas captures would be lost with the lambda object when openMenu() returns, so
    // everything is passed as an argument.
    auto run = [](QPointer<EpisodeRow> row, QWidget* anchor, QList<PopupMenuItem> entries,
                  bool wasWatched) -> QCoro::Task<> {
        const std::optional<int> chosen = co_await showPopupMenu(anchor, entries);
        // The row may have been deleted while the menu was open, for instance by scrolling away,
        // or the menu may have closed without a choice.
        if (!row || !chosen)
            co_return;
        // The numbers are positions in `items`; entry 1 exists only with two or more versions.
        // wasWatched is the state from when the menu opened, so the action matches the label that
        // was tapped even if the data has changed since.
        if (*chosen == 0 && row->onSetWatched)
            row->onSetWatched(!wasWatched);
        else if (*chosen == 1 && row->onOpenVersions)
            row->onOpenVersions();
    };
    launchDetached(run(self, m_moreButton ? static_cast<QWidget*>(m_moreButton) : this, items, watched), "Row menu");
}

void EpisodeRow::rebuildButtons()
{
    delete m_watchedButton;
    delete m_versionsButton;
    delete m_moreButton;
    // Only some buttons are made again below, and placeButtons() and trailingWidth() take null to
    // mean absent.
    m_watchedButton = m_versionsButton = m_moreButton = nullptr;
    if (m_data.compact) {
        m_moreButton = new IconActionButton(Icon("more_vert"), kMoreLabel, [this] { openMenu(); },
                                            Palette::textSecondary, this);
    } else {
        const bool watched = m_data.watched();
        m_watchedButton = new IconActionButton(
            Icon(watched ? "check_circle" : "check_circle_outline"), watched ? kUnwatchedLabel : kWatchedLabel,
            [this] {
                if (onSetWatched)
                    onSetWatched(!m_data.watched());
            },
            watched ? Palette::success : Palette::textSecondary, this);
        if (m_data.versions >= 2)
            m_versionsButton = new IconActionButton(Icon("tune"), kVersionsLabel, [this] {
                if (onOpenVersions)
                    onOpenVersions();
            }, Palette::textSecondary, this);
    }
    // Qt doesn't show a child by itself when it is added to a parent that is already visible.
    for (QWidget* w : {static_cast<QWidget*>(m_watchedButton), static_cast<QWidget*>(m_versionsButton),
                       static_cast<QWidget*>(m_moreButton)})
        if (w)
            w->show();
    placeButtons();
}

QRectF EpisodeRow::tileRect() const
{
    const qreal side = tileSide(m_data.compact);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a wide row of 480 the tile starts at x 12 from left to right, and at 480 - 12 - 52 = 416
    // from right to left.
    return QRectF(rtl ? width() - kPadding - side : kPadding, (height() - side) / 2, side, side);
}

// The width the controls take at the end edge, without the outer padding, which paintEvent() adds.
// It must follow the same gaps and sizes as placeButtons(), or the texts would run under the
// buttons.
qreal EpisodeRow::trailingWidth() const
{
    const qreal download = m_downloadButton ? m_downloadButton->width() + kDownloadGap : 0;
    if (m_data.compact)
        return IconActionButton::diameter + kPlayCircleGap + kPlayCircle + download;
    return IconActionButton::diameter * (m_versionsButton ? 2 : 1) + download;
}

// Takes ownership and deletes the previous control; null just removes it. The control's own width
// sets the space kept for it, so it should have its size by now.
void EpisodeRow::setDownloadButton(QWidget* button)
{
    delete m_downloadButton;
    m_downloadButton = button;
    if (button) {
        button->setParent(this);
        button->show();
    }
    placeButtons();
    update();
}

void EpisodeRow::placeButtons()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int d = int(IconActionButton::diameter);
    const int y = (height() - d) / 2;
    // From the end edge toward the start: the play circle (compact), then the buttons.
    qreal fromEnd = kPadding;
    // fromEnd is the distance already used from the end edge. With buttons of 40 in a
    // left-to-right row of 480, the first lands at 480 - 12 - 40 = 428 and the next at 388. An
    // absent button takes no space.
    auto placeNext = [&](QWidget* w, qreal size) {
        if (!w) {
            fromEnd += 0;
            return;
        }
        const int x = int(std::lround(rtl ? fromEnd : width() - fromEnd - size));
        w->move(x, y);
        fromEnd += size;
    };
    if (m_data.compact) {
        // The play circle is painted, not a widget, so its space is only skipped here.
        fromEnd += kPlayCircle + kPlayCircleGap;
        placeNext(m_moreButton, d);
    } else {
        placeNext(m_versionsButton, d);
        placeNext(m_watchedButton, d);
    }
    // Placed by its own width and height, which may differ from the other buttons' diameter.
    if (m_downloadButton) {
        const int side = m_downloadButton->width();
        fromEnd += kDownloadGap;
        const int x = int(std::lround(rtl ? fromEnd : width() - fromEnd - side));
        m_downloadButton->move(x, (height() - m_downloadButton->height()) / 2);
    }
}

void EpisodeRow::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    placeButtons();
}

void EpisodeRow::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    m_hover.animateTo(isHovered() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

void EpisodeRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal hover = m_hover.value();
    const qreal dpr = devicePixelRatioF();
    // Hover is rounded to 32 steps so that the card is redrawn only when the step changes, not for
    // each tiny move of the animation: 0.5 becomes step 16.
    const int hoverStep = int(std::lround(hover * 32));
    const QString key =
        QStringLiteral("%1x%2|%3|%4|%5").arg(width()).arg(height()).arg(hoverStep).arg(dpr).arg(int(layoutDirection()));
    if (key != m_cardKey) {
        // Taken from the rounded step rather than from `hover`, so the picture matches the key it
        // is stored under.
        const qreal h = hoverStep / 32.0;
        // Sized in device pixels to stay sharp on scaled screens; with the ratio set, the drawing
        // below still uses the widget's own coordinates.
        QPixmap card(size() * dpr);
        card.setDevicePixelRatio(dpr);
        card.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the pixmap is copied and drawn.
            QPainter cp(&card);
            const QRectF box(QPointF(0, 0), QSizeF(size()));
            fillRounded(cp, box, kRadius, sheenGradient(1.1 + 0.7 * h));
            strokeRounded(cp, box, kRadius, whiteAt(0.06 + 0.12 * h), Stroke::hairline);
            fillRounded(cp, tileRect(), kTileRadiusShare * tileSide(m_data.compact), whiteAt(0.06));
        }
        m_card = card;
        m_cardKey = key;
    }
    p.drawPixmap(0, 0, m_card);

    // The tile at the start edge (its faint fill is part of the card's picture).
    const qreal side = tileSide(m_data.compact);
    const QRectF tile = tileRect();
    const qreal radius = kTileRadiusShare * side;
    const qreal watched = m_watched.value();
    // Compact tiles leave out the play picture, as those rows have a play circle at the end edge.
    const qreal playShown = m_data.compact ? 0 : hover;
    if (watched < 1) {
        // Number, check and play picture fade into each other. With watched at 0.25 and no hover
        // the number has opacity 0.75 and the check 0.25; a hover of 0.5 on a wide row halves
        // both.
        p.setOpacity((1 - watched) * (1 - playShown));
        const qreal h = m_number.lineHeight();
        m_number.paint(p, QRectF(tile.left(), tile.center().y() - h / 2, tile.width(), h));
    }
    if (watched > 0) {
        p.setOpacity(watched * (1 - playShown));
        paintIcon(p, tile, Icon("check"), side * 0.5, Palette::success, layoutDirection());
    }
    if (playShown > 0) {
        p.setOpacity(playShown);
        QLinearGradient red(tile.topLeft(), tile.bottomRight());
        red.setColorAt(0, Palette::brandRedLight);
        red.setColorAt(1, Palette::brandRedDark);
        fillRounded(p, tile, radius, red);
        paintIcon(p, tile, Icon("play_arrow"), side * 0.55, Palette::white, layoutDirection());
    }
    // Opacity stays set on the painter, so without this reset the texts would fade with the tile.
    p.setOpacity(1);

    // The texts between the tile and the trailing controls.
    const qreal textStart = kPadding + side + kGap;
    const qreal textEnd = kPadding + trailingWidth() + kGap;
    // A row too narrow for its controls gets a text width of 0 instead of a negative one.
    const qreal textWidth = std::max<qreal>(0, width() - textStart - textEnd);
    const qreal left = rtl ? textEnd : textStart;
    // The same sum as in heightFor(), used to centre the texts as one block; a change to either
    // belongs in both.
    const qreal block = m_name.lineHeight() + kTextGap + m_kind.lineHeight()
        + (m_data.showsProgress() ? kBarGap + ThinProgressBar::kHeight : 0);
    qreal y = (height() - block) / 2;
    // Names follow their own direction but stay at the row's start edge.
    m_name.setAlign(startAlignFor(layoutDirection()));
    m_kind.setAlign(startAlignFor(layoutDirection()));
    m_name.paint(p, QRectF(left, y, textWidth, m_name.lineHeight()));
    y += m_name.lineHeight() + kTextGap;
    m_kind.paint(p, QRectF(left, y, textWidth, m_kind.lineHeight()));
    y += m_kind.lineHeight();
    if (m_data.showsProgress())
        ThinProgressBar::paintBar(p, QRectF(left, y + kBarGap, textWidth, ThinProgressBar::kHeight), m_data.fraction,
                                  layoutDirection());

    // The compact play circle at the end edge: decoration, a tap goes to the row.
    if (m_data.compact) {
        // Fills the space placeButtons() skips: in a left-to-right row of 400 the circle starts at
        // 400 - 12 - 36 = 352.
        const QRectF circle(rtl ? kPadding : width() - kPadding - kPlayCircle, (height() - kPlayCircle) / 2.0,
                            kPlayCircle, kPlayCircle);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::white);
        p.drawEllipse(circle);
        paintIcon(p, circle, Icon("play_arrow"), 22, Palette::black, layoutDirection());
    }
}
