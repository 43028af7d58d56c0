/*
 * Builds one playlist entry as a column of poster, position line and optional note, all in the
 * constructor. The column layout places everything but the contents of the poster box, where the
 * remove button must overlap the poster; resizeEvent sets those two by hand. Opening a title goes
 * from the poster's callback to the window's destinations, while removal is left wholly to the
 * callback passed in.
 */
#include "library/playlists/playlist_item_tile.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/models/title.h"
#include "kit/controls/icon_label_button.h"
#include "kit/media/poster_card.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/playlists/playlist_rules.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

const QString PlaylistItemTile::kRemoveTooltip = QStringLiteral("حذف از لیست پخش");

namespace {
constexpr int kLineGap = 8;
constexpr int kCorner = 6;

// The position on a stadium of the brand gradient.
class PositionBadge : public QWidget
{
public:
    PositionBadge(const QString& text, QWidget* parent = nullptr) : QWidget(parent), m_text(text, textStyle(12, 800))
    {
        // One line without wrapping, so that the natural width measured in sizeHint is the width
        // the text needs.
        m_text.setMaxLines(1);
        m_text.setSoftWrap(false);
    }
    // Adds 14 px to the text's rounded-up width, with a floor of 26. A text 9.2 wide gives 10 + 14
    // = 24 and so 26; one 15.5 wide gives 30.
    QSize sizeHint() const override { return {std::max(26, int(std::ceil(m_text.naturalWidth())) + 14), 22}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height makes the ends full half circles: 11 at the hinted height of
        // 22.
        fillRounded(p, rect(), height() / 2.0, brandGradient(layoutDirection()));
        const qreal h = m_text.sizeFor(width()).height();
        // The alignment is set on a copy, so painting leaves the measured member as it was. The
        // text is centred vertically by its own height: 16 in a badge of 22 starts at y = 3.
        TextBlock centred = m_text;
        centred.setAlign(TextAlign::center);
        centred.paint(p, QRectF(0, (height() - h) / 2, width(), h));
    }

private:
    TextBlock m_text;
};

// The note under a tile: a quote icon and up to three lines.
QWidget* noteBox(const QString& note, TextView*& view)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("PlaylistNote"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the background off the child widgets. HexArgb keeps
    // the alpha in the colour's name; the default format drops it, and the box would turn solid
    // white.
    box->setStyleSheet(QStringLiteral("#PlaylistNote { background: %1; border-radius: %2px; }")
                           .arg(whiteAt(0.05).name(QColor::HexArgb))
                           .arg(int(Radius::control)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(new IconView(Icon("format_quote_rounded"), 14, Palette::textMuted), 0, Qt::AlignTop);
    view = new TextView(note, textStyle(12, 500, Palette::textSecondary).withHeight(1.5));
    view->setMaxLines(3);
    view->setDirection(textDirectionOf(note));
    row->addWidget(view, 1);
    return box;
}
} // namespace

PlaylistItemTile::PlaylistItemTile(const Json& item, int index, qreal tileWidth, std::function<void()> onRemove,
                                   QWidget* parent)
    : QWidget(parent), m_tileWidth(tileWidth)
{
    setObjectName(QStringLiteral("PlaylistItemTile"));
    // The entry carries the title's id under title_id, so a copy gets it as id before readTitle.
    // The original item stays untouched for the meta and note texts read below.
    Json copy = item;
    copy["id"] = item.value("title_id", Json());
    const Title title = readTitle(copy);
    m_posterBox = new QWidget(this);
    m_poster = new PosterCard(title, tileWidth, m_posterBox);
    QPointer<PlaylistItemTile> self(this);
    m_poster->setOnOpen([self](const Title& t, const PosterHeroSpec& hero) {
        if (!self)
            return;
        // Without destinations for this widget the tap does nothing.
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, hero), "Open a title from a playlist");
    });
    // An empty callback means no button at all, and removeButton() then returns null. The test has
    // to come before the callback is moved into the button.
    if (onRemove) {
        m_remove = new IconLabelButton(Icon("close_rounded"), std::move(onRemove), kRemoveSize, kRemoveTooltip,
                                       m_posterBox);
        m_remove->setToolTip(kRemoveTooltip);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLineGap);
    // The poster box keeps a 2:3 shape, rounded to whole pixels: a tile width of 145 gives 217.5
    // and so 218.
    m_posterBox->setFixedHeight(int(std::lround(1.5 * tileWidth)));
    column->addWidget(m_posterBox);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // The index counts from zero and the shown position from one.
    m_position = formatPersianDigits(index + 1);
    line->addWidget(new PositionBadge(m_position), 0, Qt::AlignVCenter);
    m_meta = new TextView(playlistItemMeta(item), textStyle(12, 500, Palette::textSecondary));
    m_meta->setMaxLines(1);
    m_meta->setSoftWrap(false);
    line->addWidget(m_meta, 1, Qt::AlignVCenter);
    column->addLayout(line);
    const QString note = playlistItemNote(item);
    if (!note.isEmpty())
        column->addWidget(noteBox(note, m_note));
    // Spare height goes below the content, so a tile stretched to match a taller neighbour keeps
    // its poster at the top.
    column->addStretch(1);
}

void PlaylistItemTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = m_posterBox->width();
    const QSize poster = m_poster->sizeHint();
    m_poster->setGeometry(0, 0, std::min(w, std::max(poster.width(), w)), m_posterBox->height());
    if (m_remove) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The end corner is on the left in right-to-left layouts, at x = 6. Otherwise a box 150
        // wide puts the button at 150 - 6 - 30 = 114.
        m_remove->setGeometry(rtl ? kCorner : w - kCorner - kRemoveSize, kCorner, kRemoveSize, kRemoveSize);
        // The poster is a sibling over the same area, so the button is raised to stay visible and
        // clickable.
        m_remove->raise();
    }
}
