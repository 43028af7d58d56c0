/*
 * Turns window sizes, playback positions and link data into the player screen's texts, icon names,
 * visibility decisions and rectangles. Results come from the arguments alone, so callers ask again
 * whenever an input changes. For the side panel the calls form a chain: playerLayoutOf gives
 * compact, dockedPanelTop uses it to find the docked top, and sidePanelGeometry takes both. The
 * sources panel's list comes from filtering the title's links by episode, then removing
 * duplicates.
 */
#include "playback/player/engine/player_screen_rules.h"

#include "core/base/digits.h"
#include "core/base/text_match.h"
#include "library/downloads/link_rules.h"

#include <QRegularExpression>
#include <cmath>

PlayerLayout playerLayoutOf(qreal width, qreal height)
{
    PlayerLayout layout;
    // Either side is enough: 1280 by 480 is compact because of its height. Widths from 640 to 679
    // are not compact but still go without captions.
    layout.compact = width < 640 || height < 500;
    layout.wideCaptions = !layout.compact && width >= 680;
    return layout;
}

QString clockText(qint64 ms)
{
    // Negative times count as 0 and part seconds are cut off. 3,725,000 ms is 3725 s, which gives
    // 1 h, 2 min and 5 s, so 1:02:05.
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h < 1)
        return formatPersianDigits(mm + QLatin1Char(':') + ss);
    return formatPersianDigits(QString::number(h) + QLatin1Char(':') + mm + QLatin1Char(':') + ss);
}

QString rateText(double rate)
{
    QString number;
    // The 'g' format drops trailing zeros, so 1.5 does not turn into 1.50000. The decimal point is
    // replaced after the digits.
    if (rate == std::floor(rate))
        number = QString::number(qint64(rate));
    else
        number = QString::number(rate, 'g', 6);
    return formatPersianDigits(number).replace(QLatin1Char('.'), QChar(0x066B)) + QChar(0x00D7);
}

QString speedLabel(double speed)
{
    if (speed == 1.0)
        return QStringLiteral("عادی");
    return rateText(speed);
}

QString sleepRemainingText(qint64 msLeft)
{
    // The plus 1 keeps the last minute from reading 0: 59,999 ms gives 1, and 125,000 ms gives 3.
    const qint64 minutes = std::max<qint64>(0, msLeft) / 60000 + 1;
    return formatPersianDigits(minutes) + QStringLiteral(" دقیقه مانده");
}

QString volumeIconName(double volume, bool muted)
{
    const double level = muted ? 0 : volume;
    if (level <= 0)
        return QStringLiteral("volume_off");
    return level >= 0.5 ? QStringLiteral("volume_up") : QStringLiteral("volume_down");
}

QString stepIconName(int seconds, bool forward)
{
    const QString base = forward ? QStringLiteral("forward") : QStringLiteral("replay");
    if (seconds == 5 || seconds == 10 || seconds == 30)
        return base + QLatin1Char('_') + QString::number(seconds);
    return base;
}

std::optional<int> nextEpisodeSecondsLeft(qint64 positionMs, qint64 durationMs, bool dismissed)
{
    if (durationMs <= 0 || dismissed)
        return std::nullopt;
    // Whole seconds are compared, so 25,999 ms left still shows the card with 25 while 26,000 ms
    // hides it. A position past the duration is clamped to 0.
    const qint64 left = (durationMs - positionMs) / 1000;
    if (left > 25)
        return std::nullopt;
    return int(std::clamp<qint64>(left, 0, 25));
}

QString nextEpisodeCardText(int secondsLeft)
{
    return QStringLiteral("قسمت بعد تا ") + formatPersianDigits(std::clamp(secondsLeft, 0, 25)) +
           QStringLiteral(" ثانیه‌ی دیگر");
}

bool skipIntroVisible(qint64 positionMs, qint64 introEndMs)
{
    // For an intro end at 90,000 ms the button shows from 3,000 to 86,999 ms. An end of 6,000 ms
    // or less leaves no range, so it stays hidden.
    return positionMs >= 3000 && positionMs < introEndMs - 3000;
}

bool isLinkOfCurrentEpisode(const Link& link, int season, int episode)
{
    return link.season <= 0 || link.episode <= 0 || (link.season == season && link.episode == episode);
}

QList<int> panelSourceIndices(const Title& title, int sourceIndex, int season, int episode)
{
    QList<Link> ofEpisode;
    for (const Link& l : title.links)
        if (isLinkOfCurrentEpisode(l, season, episode))
            ofEpisode.append(l);
    // An index outside the list simply means no version is preferred when duplicates are dropped.
    std::optional<QString> preferred;
    if (sourceIndex >= 0 && sourceIndex < title.links.size())
        preferred = title.links[sourceIndex].id;
    QList<int> indices;
    for (const Link& kept : dedupeDownloadLinks(ofEpisode, preferred)) {
        // Maps each kept link back to its place in title.links, because callers need that index
        // and not the one in the filtered list.
        const int index = int(title.links.indexOf(kept));
        if (index >= 0)
            indices.append(index);
    }
    return indices;
}

QString sourceChipText(const SourceChoice& choice)
{
    QString text = choice.label;
    const QString quality = choice.qualityLabel.trimmed();
    // Both sides lose their zero-width non-joiners for the comparison only, so a spelling
    // difference does not make the quality appear twice.
    if (!quality.isEmpty() && !withoutZwnj(text).contains(withoutZwnj(quality), Qt::CaseInsensitive))
        text += QStringLiteral(" · ") + quality;
    // A line may break after a separator, not before it.
    static const QRegularExpression spaceBeforeSeparator(QStringLiteral("\\s+([·•])"));
    // Any run of spaces before a separator becomes one non-breaking space.
    text.replace(spaceBeforeSeparator, QStringLiteral("\u00A0\\1"));
    return text;
}

QString sourceOptionSubtitle(const SourceChoice& choice)
{
    QStringList parts;
    // The isolate marks U+2068 and U+2069 keep mixed Latin and Persian text from reordering its
    // neighbours.
    if (!choice.qualityLabel.isEmpty())
        parts << QChar(0x2068) + choice.qualityLabel + QChar(0x2069);
    if (!choice.size.isEmpty()) {
        QString size = choice.size;
        // The optional spaces are part of the match, so "1.4GB" and "1.4 GB" give the same text.
        size.replace(QRegularExpression(QStringLiteral("\\s*GB"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral(" گیگابایت"));
        size.replace(QRegularExpression(QStringLiteral("\\s*MB"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral(" مگابایت"));
        parts << QChar(0x2068) + formatPersianDigits(size) + QChar(0x2069);
    }
    if (choice.dubLabel.contains(QStringLiteral("Dubbed")))
        parts << QStringLiteral("دوبله");
    return parts.join(QStringLiteral(" · "));
}

QString sidePanelModeName(SidePanelMode mode)
{
    switch (mode) {
    case SidePanelMode::side: return QStringLiteral("side");
    case SidePanelMode::bottom: return QStringLiteral("bottom");
    case SidePanelMode::docked: return QStringLiteral("docked");
    }
    return {};
}

SidePanelGeometry sidePanelGeometry(QSize window, PlayerPanel panel, bool compact, std::optional<int> dockedTop)
{
    const int w = window.width();
    const int h = window.height();
    const bool open = panel != PlayerPanel::none;
    // A docked top given with another panel is ignored; only the party panel docks.
    const bool docked = dockedTop.has_value() && panel == PlayerPanel::party;
    SidePanelGeometry g;
    if (docked) {
        g.mode = SidePanelMode::docked;
        g.open = QRect(0, *dockedTop, w, std::max(0, h - *dockedTop));
        // Same size as the open rectangle, just below the window, so sliding changes only the
        // position.
        g.closed = QRect(0, h, w, std::max(0, h - *dockedTop));
    } else if (compact && h > w) {
        g.mode = SidePanelMode::bottom;
        // The sheet leaves the top 28 percent free: a height of 800 gives a top of 224 and a panel
        // height of 576.
        const int top = int(std::lround(h * 0.28));
        g.open = QRect(0, top, w, h - top);
        g.closed = QRect(0, h, w, h - top);
    } else {
        g.mode = SidePanelMode::side;
        // The width is 36 percent within 340 to 520: a window 1280 wide gives 461, one 900 wide
        // gives 340.
        const int width = int(std::lround(std::clamp(0.36 * w, 340.0, 520.0)));
        g.open = QRect(w - width, 0, width, h);
        g.closed = QRect(w + 20, 0, width, h);
    }
    g.dim = open && !docked;
    return g;
}

std::optional<int> dockedPanelTop(QSize window, int topInset, PlayerPanel panel, bool compact)
{
    if (panel != PlayerPanel::party || !compact || window.height() <= window.width())
        return std::nullopt;
    // A width of 400 with an inset of 24 gives 24 + 225 = 249.
    return topInset + int(std::lround(window.width() * 9.0 / 16.0));
}
