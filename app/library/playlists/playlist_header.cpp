/*
 * Builds the head of a playlist page once, in the constructor, from the playlist JSON; later calls
 * change just its shape. The constructor ends with applyWidth and every resize calls it again,
 * turning one row between stacked and side by side without rebuilding any widget. Edit and delete
 * run as detached coroutines that may outlast the header, so their callbacks hold it through a
 * QPointer, and the edit one keeps its own copy of reload. The height depends on the width and is
 * asked of the panel by heightForWidth and sizeHint.
 */
#include "library/playlists/playlist_header.h"
#include "core/base/launch.h"
#include "kit/text/name_text.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/lists/wrap_layout.h"
#include "core/chrome/author_avatar.h"

#include "kit/paint/icon.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/playlists/action_pill.h"
#include "library/playlists/playlist_actions.h"
#include "library/playlists/playlist_cover.h"
#include "library/playlists/playlist_follow_button.h"
#include "library/playlists/playlist_rules.h"
#include "kit/paint/shadow_underlay.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QPointer>

namespace {
constexpr int kPadding = 18;
constexpr int kGap = 20;
constexpr qreal kWideTitle = 30;
constexpr qreal kNarrowTitle = 22;

// Adding the lead to the row makes it a child of the entry, so the two are deleted together. The
// entry itself has no parent until the caller puts it in a layout.
QWidget* metaEntry(QWidget* lead, const QString& text)
{
    auto* entry = new QWidget;
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(lead, 0, Qt::AlignVCenter);
    auto* label = new TextView(text, textStyle(13, 500, Palette::textSecondary));
    label->setMaxLines(1);
    label->setSoftWrap(false);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return entry;
}

// The cover with a shadow in the accent colour.
class CoverBox : public QWidget
{
public:
    // Takes over the cover by making it a child. There is no layout here, so resizeEvent is what
    // sizes the cover.
    CoverBox(PlaylistCover* cover, const QColor& accent)
    {
        cover->setParent(this);
        cover->setCornerRadius(Radius::card, true);
        m_cover = cover;
        m_accent = accent;
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_cover->setGeometry(rect());
        // The shadow is described by the box's rectangle, so it has to be set again at each new
        // size. It falls 12 px below the box, in the accent colour at 35 % opacity.
        shadowOf(this)->setShadows(QRectF(rect()), Radius::card, {BoxShadow{withAlpha(m_accent, 0.35), QPointF(0, 12), 28}});
    }

private:
    PlaylistCover* m_cover;
    QColor m_accent;
};
} // namespace

PlaylistHeader::PlaylistHeader(QString playlistId, Json playlist, bool owned, std::function<void()> reload,
                               QWidget* parent)
    : QWidget(parent), m_id(std::move(playlistId)), m_playlist(std::move(playlist))
{
    setObjectName(QStringLiteral("PlaylistHeader"));
    const QString title = playlistText(m_playlist, "title");
    // The accent comes from the title text, not from the cover images, so it is there even for a
    // playlist without covers.
    const QColor accent = colorForText(title);
    auto* content = new QWidget;
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kGap);
    m_cover = new PlaylistCover(title, playlistCovers(m_playlist));
    m_coverBox = new CoverBox(m_cover, accent);
    m_row->addWidget(m_coverBox, 0, Qt::AlignTop);

    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* chips = new QWidget;
    auto* chipRow = new WrapLayout(chips, 8, 8);
    chipRow->addWidget(new StatusChip(QStringLiteral("لیست پخش"), Tone::accent, Icon("playlist_play_rounded")));
    const PlaylistChipSpec status = playlistStatusChipSpec(m_playlist);
    // A spec with an empty icon name gets a default Icon instead of a lookup by an empty name.
    chipRow->addWidget(new StatusChip(status.text, status.tone, status.icon.isEmpty() ? Icon() : Icon(status.icon)));
    column->addWidget(chips);
    m_title = new TextView(QString(), textStyle(kNarrowTitle, 900));
    showName(m_title, title);
    column->addWidget(m_title);
    // Trimming first means a description of nothing but spaces adds no view. m_description then
    // stays null, and descriptionView() returns null to its callers.
    const QString description = playlistText(m_playlist, "description").trimmed();
    if (!description.isEmpty()) {
        m_description = new TextView(description, textStyle(14, 400, Palette::textSecondary).withHeight(1.6));
        m_description->setDirection(textDirectionOf(description));
        column->addWidget(m_description);
    }
    auto* meta = new QWidget;
    auto* metaRow = new WrapLayout(meta, 16, 8);
    const QString owner = playlistText(m_playlist, "owner");
    // Records the text beside building its entry, so metaTexts() lists the entries in the order
    // they are shown. The owner and the update time are left out of both when their text is empty.
    auto addMeta = [&](QWidget* lead, const QString& text) {
        m_metaTexts << text;
        metaRow->addWidget(metaEntry(lead, text));
    };
    if (!owner.isEmpty())
        addMeta(new AuthorAvatar(owner, 22, AuthorAvatar::byUserId(playlistText(m_playlist, "user_id"))),
                QStringLiteral("ساخته‌ی ") + isolateText(owner));
    addMeta(new IconView(Icon("movie_rounded"), 16, Palette::textMuted),
            playlistTitleCount(playlistNumber(m_playlist, "item_count")));
    addMeta(new IconView(Icon("people_alt_rounded"), 16, Palette::textMuted),
            playlistFollowerCount(playlistNumber(m_playlist, "followers")));
    const QString updated = timeAgoText(m_playlist.value("updated_at", Json()));
    if (!updated.isEmpty())
        addMeta(new IconView(Icon("update_rounded"), 16, Palette::textMuted), QStringLiteral("به‌روزرسانی ") + updated);
    column->addWidget(meta);

    auto* actions = new QWidget;
    auto* actionRow = new WrapLayout(actions, 10, 10);
    // The pills' callbacks can be called late, so they test this pointer before they touch a
    // member.
    QPointer<PlaylistHeader> self(this);
    if (owned) {
        m_edit = new ActionPill(Icon("edit_rounded"), QStringLiteral("ویرایش"), [self, reload] {
            if (!self)
                return;
            // The coroutine lambda captures nothing and receives self and reload as parameters.
            // Parameters are copied into the coroutine's frame and survive the wait, while
            // captures would live in the temporary lambda object, which is gone once the call
            // returns.
            launchDetached([](QPointer<PlaylistHeader> self, std::function<void()> reload) -> QCoro::Task<> {
                const bool sent = co_await editPlaylist(self, self->m_id, self->m_playlist);
                // Reload runs after a sent edit only. It is the frame's own copy, so this step
                // does not need the header to exist still.
                if (sent && reload)
                    reload();
            }(self, reload), "Edit a playlist");
        });
        m_delete = new ActionPill(Icon("delete_rounded"), QStringLiteral("حذف"), [self] {
            if (!self)
                return;
            // The continuation drops the bool result, leaving a task without a value to launch.
            launchDetached(deletePlaylist(self, self->m_id).then([](bool) {}), "Delete a playlist");
        }, Palette::danger);
        actionRow->addWidget(m_edit);
        actionRow->addWidget(m_delete);
    } else {
        m_follow = new PlaylistFollowButton(m_id, reload);
        actionRow->addWidget(m_follow);
    }
    column->addWidget(actions);
    m_row->addWidget(details, 1);

    m_panel = new SurfacePanel(content, QMargins(kPadding, kPadding, kPadding, kPadding), Radius::sheet);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_panel);
    // Has to come last: applyWidth uses the row, the cover box and the title made above.
    applyWidth(width());
}

void PlaylistHeader::applyWidth(int width)
{
    const bool wide = width >= kWideFrom;
    // Returns early while the width stays on the same side of kWideFrom: 700 to 900 changes
    // nothing, 680 to 679 does. m_shapeKnown forces the first call through, since m_wide starts as
    // false and a narrow first width would otherwise leave the cover box without its size.
    if (m_shapeKnown && wide == m_wide)
        return;
    m_shapeKnown = true;
    m_wide = wide;
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        m_coverBox->setFixedSize(kWideCover);
    } else {
        // Undoes the fixed 300 px width of the wide shape. setFixedSize sets both the minimum and
        // the maximum, so both must be reset before the box can stretch across the panel.
        m_coverBox->setMinimumSize(0, kNarrowCoverHeight);
        m_coverBox->setMaximumSize(QWIDGETSIZE_MAX, kNarrowCoverHeight);
    }
    // Beside taller details the box stays at the top; stacked, it has no alignment and fills its
    // cell.
    m_row->setAlignment(m_coverBox, wide ? Qt::AlignTop : Qt::Alignment());
    m_title->setStyle(textStyle(wide ? kWideTitle : kNarrowTitle, 900));
    updateGeometry();
}

int PlaylistHeader::heightForWidth(int width) const
{
    // QWidget answers -1 when its layout has no height for a width, and the size hint's height is
    // used then.
    const int h = m_panel->heightForWidth(width);
    return h > 0 ? h : m_panel->sizeHint().height();
}

QSize PlaylistHeader::sizeHint() const
{
    // A header not laid out yet may be very narrow, which would wrap the text into a far too tall
    // hint. The height is therefore worked out for 320 px at least: a width of 100 counts as 320,
    // a width of 900 stays 900.
    return {600, heightForWidth(std::max(width(), 320))};
}

void PlaylistHeader::resizeEvent(QResizeEvent* event)
{
    // Takes the new width from the event and settles the shape before the base class handles it.
    applyWidth(event->size().width());
    QWidget::resizeEvent(event);
}
