/*
 * Two buttons that mirror a download manager: a round one for a single episode or version, and a
 * pill for a whole title. Each connects to the manager's changed signal, and refresh turns the
 * current items into a look, compares it with the stored one and restyles the button. A tap acts
 * on that stored look, so what the user sees decides what happens. Pausing or requeueing goes to
 * the manager, and the button restyles only once changed arrives. Pages open through the
 * Destinations found above the button; where there are none, such a tap does nothing.
 */
#include "core/chrome/download_button.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/enqueue_with_snack.h"
#include "kit/controls/circular_progress.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/download_manager_scope.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {
void openDownloadsFrom(QWidget* context)
{
    if (Destinations* d = destinationsOf(context))
        launchDetached(d->openDownloads(context), "Open downloads");
}
} // namespace

DownloadButton::DownloadButton(const Title& title, int season, int episode, std::optional<Link> link, qreal size,
                               QWidget* parent)
    : Pressable(parent)
    , m_title(title)
    , m_season(season)
    , m_episode(episode)
    , m_link(std::move(link))
    , m_size(size)
{
    setObjectName(QStringLiteral("DownloadButton"));
    setHoverScale(1);
    setPressScale(0.88);
    setRingRadius(size / 2);
    setFixedSize(sizeHint());
    Pressable::setOnTap([this] { onTap(); });
    // Starts from the look of an item that does not exist yet, so icon, tooltip and name are set
    // before a manager is known. refresh later compares against this look.
    m_look = downloadButtonLook(std::nullopt, m_link.has_value());
    setToolTip(plainToolTip(m_look.tooltip));
    setAccessibleName(m_look.tooltip);
}

DownloadButton::~DownloadButton()
{
    disconnect(m_connection);
}

QSize DownloadButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void DownloadButton::setDownloadManager(DownloadManager* downloads)
{
    // Setting the same manager again keeps the one connection; a second one would run refresh
    // twice for each change.
    if (downloads == m_downloads)
        return;
    // Before the first manager the connection is empty, and disconnect then just returns false.
    disconnect(m_connection);
    m_downloads = downloads;
    if (downloads)
        m_connection = connect(downloads, &DownloadManager::changed, this, &DownloadButton::refresh);
    refresh();
}

void DownloadButton::showEvent(QShowEvent* event)
{
    Pressable::showEvent(event);
    // The lookup waits for the show because the button may not yet sit under its final parents
    // when built. A manager set earlier by hand is kept.
    if (!m_downloads)
        if (DownloadManager* downloads = downloadManagerOf(this))
            setDownloadManager(downloads);
}

void DownloadButton::refresh()
{
    std::optional<DownloadItem> item;
    // A version's button follows the exact link id, while an episode's button takes whichever
    // version the manager picks for that season and episode.
    if (m_downloads)
        item = m_link ? m_downloads->downloadById(m_link->id)
                      : m_downloads->downloadFor(m_title.id, m_season, m_episode);
    DownloadButtonLook look = downloadButtonLook(item, m_link.has_value());
    // A ring without a value means progress is unknown. The spinner child exists just for that
    // time; a known fraction is drawn by paintEvent instead.
    const bool indeterminate = look.ring && !look.ringValue;
    if (indeterminate && !m_spinner) {
        // Leaves 3 px on each side, the same square paintEvent uses for its track: a 40 px button
        // gets a 34 px spinner.
        const int diameter = int(std::lround(m_size - 6));
        m_spinner = new CircularProgress(look.ringColour, kRingStroke, diameter, this);
        // Lets a press on the spinner reach the button beneath it.
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->setGeometry(3, 3, diameter, diameter);
        m_spinner->show();
    } else if (!indeterminate && m_spinner) {
        delete m_spinner;
        m_spinner = nullptr;
    }
    if (m_spinner)
        m_spinner->setColour(look.ringColour);
    if (look.tooltip != m_look.tooltip) {
        setToolTip(plainToolTip(look.tooltip));
        setAccessibleName(look.tooltip);
    }
    // Compares what paintEvent draws. Tooltip and tap are left out, as a change in them needs no
    // repaint, but they are still stored below. This has to run before the move, which empties
    // look.
    const bool same = look.icon == m_look.icon && look.colour == m_look.colour && look.ring == m_look.ring
        && look.ringValue == m_look.ringValue && look.ringColour == m_look.ringColour;
    m_look = std::move(look);
    if (!same)
        update();
}

void DownloadButton::onTap()
{
    using Tap = DownloadButtonLook::Tap;
    // Reads the item afresh, since m_look keeps the action but not the item's id. If the item has
    // gone since the last refresh, pause and requeue do nothing.
    const std::optional<DownloadItem> item = m_downloads
        ? (m_link ? m_downloads->downloadById(m_link->id) : m_downloads->downloadFor(m_title.id, m_season, m_episode))
        : std::nullopt;
    switch (m_look.tap) {
    case Tap::enqueue:
        if (m_link)
            enqueueWithSnack(this, m_title, *m_link);
        break;
    case Tap::openChooser:
        if (Destinations* d = destinationsOf(this))
            launchDetached(d->openDownloadChooser(this, m_title, m_season, m_episode), "Open download chooser");
        break;
    case Tap::pause:
        if (m_downloads && item)
            m_downloads->pauseDownload(item->id);
        break;
    case Tap::requeue:
        if (m_downloads && item)
            m_downloads->requeueDownload(item->id);
        break;
    case Tap::openDownloads:
        openDownloadsFrom(this);
        break;
    }
}

void DownloadButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(m_size, m_size));
    const qreal hover = isHighlighted() ? 0.10 : 0.06;
    p.setPen(Qt::NoPen);
    p.setBrush(whiteAt(hover));
    p.drawEllipse(box);
    if (m_look.ring) {
        const qreal d = m_size - 6;
        // The pen is centred on the ellipse's outline, so half the stroke is taken off each side
        // to keep it inside the square. At 40 px, 34 becomes 34 - 2.4 = 31.6.
        const QRectF ring = QRectF(3, 3, d, d).adjusted(kRingStroke / 2, kRingStroke / 2, -kRingStroke / 2,
                                                         -kRingStroke / 2);
        QPen track(whiteAt(0.12), kRingStroke);
        p.setPen(track);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (m_look.ringValue) {
            QPen arc(m_look.ringColour, kRingStroke, Qt::SolidLine, Qt::RoundCap);
            p.setPen(arc);
            // Qt counts arcs in sixteenths of a degree, counterclockwise when positive. Starting
            // from the top at 90 degrees, the negative span runs clockwise: a value of 0.25 gives
            // -1440, a quarter turn. Right-to-left flips the sign, so the arc grows the other way.
            const int span = int(std::lround(-std::clamp(*m_look.ringValue, 0.0, 1.0) * 360 * 16));
            if (span != 0)
                p.drawArc(ring, 90 * 16, layoutDirection() == Qt::RightToLeft ? -span : span);
        }
    }
    // The icon shrinks to fit inside the ring: at 40 px it is 18.4 with a ring and 24 without.
    const qreal iconSize = m_size * (m_look.ring ? 0.46 : 0.6);
    paintIcon(p, box, Icon(m_look.icon), iconSize, m_look.colour, layoutDirection());
}

// ---- TitleDownloadButton ---------------------------------------------------------------

TitleDownloadButton::TitleDownloadButton(const Title& title, bool fullWidth, QWidget* parent)
    : PillButton(Icon(), QString(), parent)
    , m_title(title)
    , m_fullWidth(fullWidth)
{
    setObjectName(QStringLiteral("TitleDownloadButton"));
    setPillHeight(fullWidth ? 46 : 40);
    if (fullWidth)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PillButton::setOnTap([this] { onTap(); });
    // The stored look starts with an empty label and icon, so this first pass sets both, even with
    // no manager yet.
    refresh();
}

TitleDownloadButton::~TitleDownloadButton()
{
    disconnect(m_connection);
}

void TitleDownloadButton::setTitle(const Title& title)
{
    m_title = title;
    // The new title may have other downloads, so the label is worked out again at once.
    refresh();
}

QSize TitleDownloadButton::sizeHint() const
{
    return PillButton::sizeHint();
}

void TitleDownloadButton::setDownloadManager(DownloadManager* downloads)
{
    if (downloads == m_downloads)
        return;
    disconnect(m_connection);
    m_downloads = downloads;
    if (downloads)
        m_connection = connect(downloads, &DownloadManager::changed, this, &TitleDownloadButton::refresh);
    refresh();
}

void TitleDownloadButton::showEvent(QShowEvent* event)
{
    PillButton::showEvent(event);
    if (!m_downloads)
        if (DownloadManager* downloads = downloadManagerOf(this))
            setDownloadManager(downloads);
}

void TitleDownloadButton::refresh()
{
    // Without a manager the list is empty, and the pill reads as if nothing was downloaded.
    TitleDownloadLook look =
        titleDownloadLook(m_title, m_downloads ? m_downloads->downloadItemsSnapshot() : QList<DownloadItem>());
    if (look.label != m_look.label) {
        setLabel(look.label);
        setAccessibleName(look.label);
    }
    if (look.icon != m_look.icon)
        setIcon(Icon(look.icon));
    setTint(look.tint);
    setSelected(look.highlighted);
    m_look = std::move(look);
}

void TitleDownloadButton::onTap()
{
    Destinations* d = destinationsOf(this);
    if (!d)
        return;
    // No season or episode is passed, so the chooser opens for the title as a whole.
    if (m_look.opensChooser)
        launchDetached(d->openDownloadChooser(this, m_title, std::nullopt, std::nullopt), "Open download chooser");
    else
        openDownloadsFrom(this);
}
