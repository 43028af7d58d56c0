/*
 * Offers the next episode with a countdown near the end of the current one. Each position change
 * runs refresh(), which works out the seconds left from the controller's state; a value fills in
 * the episode and countdown, and no value hides the card. Just the switch between the two starts a
 * fade and emits shownChanged(). The buttons call the controller and leave the card's own state
 * alone, so the card follows at a later refresh.
 */
#include "playback/player/screen/next_episode_card.h"

#include "core/base/digits.h"
#include "kit/controls/play_button.h"
#include "kit/controls/pressable.h"
#include "kit/media/app_network_image.h"
#include "kit/text/media_texts.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

NextEpisodeCard::NextEpisodeCard(PlayerController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_opacity(this, 0.0, [this] {
          auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
          effect->setOpacity(m_opacity.value());
          // Shown, or still fading out: a fade-in starts from 0 and must not hide the card.
          setVisible(m_shown || m_opacity.value() > 0);
      })
{
    setObjectName(QStringLiteral("NextEpisodeCard"));
    setFixedWidth(kWidth);
    // The fade callback casts graphicsEffect() without a check, so this effect must stay
    // installed, and of this type, as long as the opacity can animate.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(10);
    m_countdown = new TextView(this);
    m_countdown->setStyle(textStyle(12.5, 500, Palette::textSecondary));
    box->addWidget(m_countdown);
    m_episodeRow = new QHBoxLayout;
    m_episodeRow->setSpacing(10);
    m_name = new TextView(this);
    m_name->setStyle(textStyle(14, 700));
    m_name->setMaxLines(2);
    m_episodeRow->addWidget(m_name, 1);
    box->addLayout(m_episodeRow);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    // The button callbacks hold a guarded pointer, so a tap after the controller is gone does
    // nothing.
    const QPointer<PlayerController> c(controller);
    actions->addWidget(new PlayButton(QStringLiteral("پخش قسمت بعد"), [c] {
        if (c)
            c->playNextEpisode();
    }, true, false, false, this));
    auto* cancel = new Pressable(this);
    cancel->setChild(new TextView(QStringLiteral("لغو"), textStyle(14, 700, Palette::textSecondary)), QMargins(12, 8, 12, 8));
    cancel->setAccessibleName(QStringLiteral("لغو"));
    cancel->setOnTap([c] {
        if (c)
            c->dismissNextEpisode();
    });
    actions->addWidget(cancel);
    actions->addStretch(1);
    box->addLayout(actions);
    hide();
    if (m_controller)
        connect(m_controller->positionNotifier, &DurationNotifier::changed, this, &NextEpisodeCard::refresh);
}

// Season and number form the key, such as 2/5. While it stays the same the picture and name are
// kept, so the position ticks do not create a new image view each time. The controller must exist
// here; refresh() checks that first.
void NextEpisodeCard::rebuildEpisode()
{
    const std::optional<NextEpisode> next = m_controller->nextEpisode();
    const QString key = next ? QStringLiteral("%1/%2").arg(next->season).arg(next->episode.number) : QString();
    if (key == m_episodeKey)
        return;
    m_episodeKey = key;
    // The old picture is deleted before the new one goes in, which also takes it out of the row's
    // layout. With no next episode the key is empty and the row is left without a picture.
    delete m_picture;
    m_picture = nullptr;
    if (!next)
        return;
    AppNetworkImageSpec spec;
    spec.url = next->episode.posterUrl;
    auto* picture = new AppNetworkImageView(spec, this);
    picture->setFixedSize(112, 63);
    m_picture = picture;
    // Index 0 puts the picture ahead of the name, which was added to the row in the constructor.
    m_episodeRow->insertWidget(0, picture);
    QString name = QStringLiteral("قسمت ") + formatPersianDigits(next->episode.number);
    const QString own = episodeNameAfterNumber(next->episode.title, next->episode.number);
    if (!own.isEmpty())
        name += QStringLiteral(" · ") + isolateText(own);
    m_name->setText(name);
}

void NextEpisodeCard::refresh()
{
    if (!m_controller)
        return;
    const PlayerController& c = *m_controller;
    // Stays empty when there is no next episode, when playback is not in the playing phase or when
    // the screen is locked; empty means hidden.
    std::optional<int> left;
    // A locked screen shows the picture alone.
    if (c.hasNextEpisode() && c.phase == PlayerPhase::playing && !c.locked)
        left = nextEpisodeSecondsLeft(c.positionNotifier->value(), c.effectiveDuration(), c.isNextDismissed());
    // Filled in before the card is shown, so adjustSize() below measures the new text. On hiding,
    // the old content stays in place for the fade-out.
    if (left) {
        rebuildEpisode();
        m_countdown->setText(nextEpisodeCardText(*left));
    }
    const bool shown = left.has_value();
    // The countdown above changes with each refresh, but the fade and the signal below must run
    // once per change, or each tick would start the animation again.
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A card that is fading out is still visible, so its mouse input is switched off at once and
    // clicks go to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (shown) {
        adjustSize();
        setVisible(true);
    }
    // Hiding happens in the opacity callback, once the fade has reached 0; the signal goes out as
    // the fade starts, not when it ends.
    m_opacity.animateTo(shown ? 1 : 0, Motion::hoverMs, Motion::standardCurve());
    Q_EMIT shownChanged();
}

// Returns the last text set, even after the card has been hidden.
QString NextEpisodeCard::countdownText() const
{
    return m_countdown->text();
}

void NextEpisodeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(whiteAt(0.12), 1));
    painter.setBrush(withAlpha(Palette::surface, 0.92));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
