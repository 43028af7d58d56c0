/*
 * A header button that appears only while the download list has items, with a badge for the active
 * ones. Each changed signal of the manager runs refresh, which reads the two counts and hands them
 * to showCounts, the one place where visibility, badge and icon state are updated. A tap opens the
 * downloads screen through the Destinations above the button.
 */
#include "core/chrome/downloads_button.h"

#include "core/base/launch.h"
#include "kit/controls/count_badge.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "library/downloads/download_manager.h"
#include "core/chrome/destinations.h"

#include <QPainter>

namespace {
constexpr int kButton = 40;
constexpr qreal kIconSize = 24;
} // namespace

DownloadsButton::DownloadsButton(QWidget* parent)
    : Pressable(parent)
{
    setObjectName(QStringLiteral("DownloadsButton"));
    setHoverScale(1);
    setPressScale(0.9);
    setRingRadius(Radius::control);
    const QString tip = QStringLiteral("دانلود‌ها");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_badge = new CountBadge(QString(), Palette::brandRed, this);
    // Lets a press on the badge count as a press on the button.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    setOnTap([this] {
        if (Destinations* destinations = destinationsOf(this))
            launchDetached(destinations->openDownloads(this), "Open the downloads");
    });
    // Stays hidden until showCounts receives at least one item.
    hide();
}

void DownloadsButton::setDownloadManager(DownloadManager* downloads)
{
    disconnect(m_connection);
    m_downloads = downloads;
    if (downloads)
        m_connection = connect(downloads, &DownloadManager::changed, this, &DownloadsButton::refresh);
    refresh();
}

void DownloadsButton::refresh()
{
    if (!m_downloads) {
        // Without a manager both counts drop to zero, which hides the button.
        showCounts(0, 0);
        return;
    }
    showCounts(int(m_downloads->downloadItemsSnapshot().size()), m_downloads->activeDownloadCount());
}

void DownloadsButton::showCounts(int itemCount, int active)
{
    m_itemCount = std::max(0, itemCount);
    // With no items the active count is forced to zero, so the two can't disagree; negative input
    // is treated as zero as well.
    m_active = m_itemCount > 0 ? std::max(0, active) : 0;
    setVisible(m_itemCount > 0);
    m_badge->setText(badgeText());
    m_badge->setVisible(isBadgeVisible());
    // Must follow setText, because the badge's size hint depends on its text.
    placeBadge();
    update();
}

QString DownloadsButton::iconName() const
{
    return m_active > 0 ? QStringLiteral("downloading_rounded") : QStringLiteral("download_for_offline_outlined");
}

QString DownloadsButton::badgeText() const
{
    return formatPersianDigits(m_active);
}

QSize DownloadsButton::sizeHint() const
{
    // The end padding belongs to the widget, so it takes taps too, but the circle and icon keep to
    // the 40 px square.
    return QSize(kButton + kEndPadding, kButton);
}

void DownloadsButton::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    update();
}

void DownloadsButton::placeBadge()
{
    // The badge sits on the icon's top end corner.
    const QSize s = m_badge->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int buttonLeft = rtl ? width() - kButton : 0;
    // The icon is centred in the square, so its end edge lies at (40 + 24) / 2 = 32 from the left.
    // Under right-to-left the square moves to the right side and the end edge is (40 - 24) / 2 = 8
    // into it.
    const int iconEnd = rtl ? buttonLeft + (kButton - int(kIconSize)) / 2 : buttonLeft + (kButton + int(kIconSize)) / 2;
    const int x = rtl ? iconEnd - s.width() / 2 : iconEnd - s.width() / 2;
    // Keeps the badge inside the widget. The inner max matters when the badge is wider than the
    // button: std::clamp needs an upper bound no lower than 0.
    m_badge->setGeometry(std::clamp(x, 0, std::max(0, width() - s.width())), 0, s.width(), s.height());
}

void DownloadsButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    placeBadge();
}

void DownloadsButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The padding lies at the button's end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Uses the same horizontal rule as placeBadge; the two must change together or the badge
    // drifts off the icon.
    const QRectF circle(rtl ? width() - kButton : 0, (height() - kButton) / 2.0, kButton, kButton);
    if (isHighlighted())
        fillRounded(p, circle, Radius::pill, whiteAt(0.08));
    paintIcon(p, circle, Icon(iconName()), kIconSize, Palette::textPrimary, layoutDirection());
}
