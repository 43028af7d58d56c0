#include "playback/player/panels/player_episode_row.h"

#include "core/base/digits.h"
#include "kit/controls/pressable.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/link_rules.h"
#include "playback/player/engine/player_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

QString versionChipText(const Link& link)
{
    return link.qualityLabel.isEmpty() ? QStringLiteral("لینک") : link.qualityLabel.toUpper();
}

QString versionChipKinds(const Link& link)
{
    QStringList kinds;
    if (link.subtitled)
        kinds << QStringLiteral("زیرنویس");
    if (link.dubLabel.contains(QStringLiteral("Dubbed")))
        kinds << QStringLiteral("دوبله");
    return kinds.join(QStringLiteral(" + "));
}

namespace {
// A version's chip: white for the current link, else white at 8 % (16 % hovered).
class VersionChip : public Pressable
{
public:
    VersionChip(const Link& link, bool current, std::function<void()> onTap) : m_current(current)
    {
        setHoverScale(1.05);
        setPressScale(0.96);
        setRingRadius(8);
        auto* row = new QWidget;
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        auto* quality = new TextView(versionChipText(link),
                                     textStyle(12.5, 700, current ? Palette::black : Palette::white));
        box->addWidget(quality);
        const QString kinds = versionChipKinds(link);
        if (!kinds.isEmpty())
            box->addWidget(new TextView(kinds, textStyle(11, 600, current ? Palette::textMuted : Palette::textSecondary)));
        setChild(row, QMargins(10, 6, 10, 6));
        setAccessibleName(versionChipText(link));
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(whiteAt(0.3), 1));
        painter.setBrush(m_current ? Palette::white : isHovered() ? whiteAt(0.16) : whiteAt(0.08));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        Pressable::paintEvent(event);
    }

private:
    bool m_current;
};
} // namespace

PlayerEpisodeRow::PlayerEpisodeRow(PlayerController* controller, EpisodeLinks group, std::optional<Link> current,
                                   AudioPref audio, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerEpisodeRow"));
    m_current = current && current->season == group.season && current->episode == group.episode;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(new TextView(QStringLiteral("قسمت ") + formatPersianDigits(group.episode),
                                  textStyle(14, 800, m_current ? Palette::brandRed : Palette::textPrimary)));
    auto* season = new TextView(QStringLiteral("فصل ") + formatPersianDigits(group.season),
                                textStyle(13, 500, Palette::textSecondary));
    season->setMaxLines(1);
    season->setSoftWrap(false);
    first->addWidget(season, 1);
    if (m_current)
        first->addWidget(new IconView(Icon("graphic_eq"), 16, Palette::brandRed));
    box->addLayout(first);

    auto* chips = new QWidget(this);
    auto* wrap = new WrapLayout(chips, 8, 8);
    const std::optional<QString> preferred = current ? std::optional(current->id) : std::nullopt;
    const QPointer<PlayerController> c(controller);
    for (const Link& link : dedupeDownloadLinks(filterByAudio(audio, group.links), preferred)) {
        const bool isCurrent = current && *current == link;
        m_chipTexts << versionChipText(link);
        wrap->addWidget(new VersionChip(link, isCurrent, [c, link] {
            if (c)
                c->selectSource(int(c->title.links.indexOf(link)));
        }));
    }
    box->addWidget(chips);
}

void PlayerEpisodeRow::paintEvent(QPaintEvent*)
{
    if (!m_current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.08));
    painter.drawRoundedRect(rect(), 10, 10);
}
