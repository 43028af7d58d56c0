/*
 * Draws the player's controls over the video and keeps them in step with the controller. Refresh
 * reads the controller and the page's callbacks, sets texts, icons and visibility, and then lays
 * everything out by hand, since sizes depend on what is shown. The buttons and the gradient sit in
 * one inner layer that fades as a single picture, while the seek bar is a sibling above it with
 * its own fade. Clicks go out through the page's callbacks or straight to the controller, and
 * presses on empty parts pass to the screen below.
 */
#include "playback/player/screen/player_overlay.h"

#include "core/base/digits.h"
#include "kit/text/media_texts.h"
#include "kit/text/persian.h"
#include "kit/paint/layer_effect.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/party_icon.h"
#include "playback/player/screen/seek_bar.h"
#include "playback/player/screen/source_chip.h"
#include "playback/player/screen/volume_control.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

// Empty for a title that is not a series or when no current episode is found, and callers hide the
// line then. Season 2, episode 5 gives the two numbers, followed by " · " and the name only if one
// remains after the episode number is taken into account.
QString playerEpisodeLine(const PlayerController& c)
{
    if (!c.title.isSeries())
        return {};
    const std::optional<Episode> episode = c.currentEpisode();
    if (!episode)
        return {};
    QString line = QStringLiteral("فصل ") + formatPersianDigits(c.season) + QStringLiteral("، قسمت ") +
                   formatPersianDigits(c.episode);
    const QString name = episodeNameAfterNumber(episode->title, c.episode);
    if (!name.isEmpty())
        line += QStringLiteral(" · ") + isolateText(name);
    return line;
}

namespace {
bool hasEpisodesToList(const Title& title)
{
    if (!title.isSeries())
        return false;
    // Seasons without episodes do not count, so a series that has only such seasons gets no
    // episodes button.
    for (const Season& s : title.seasons)
        if (!s.episodes.isEmpty())
            return true;
    return false;
}

QString playTooltip(bool playing)
{
    return playing ? QStringLiteral("توقف (Space)") : QStringLiteral("پخش (Space)");
}

// The overlay's layer: the gradient under the controls. Presses on its empty
// parts go on to the screen below.
class OverlayLayer : public QWidget
{
public:
    // The paint counter belongs to the creator and must stay valid for as long as this layer can
    // paint.
    OverlayLayer(int* paints, QWidget* parent) : QWidget(parent), m_paints(paints) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++*m_paints;
        QPainter painter(this);
        QLinearGradient g(0, 0, 0, height());
        // Black fades from 0.7 at the top to clear at 22% of the height, stays clear to 60% and
        // darkens to 0.85 at the bottom. At a height of 1000 the picture is untouched from 220 to
        // 600.
        g.setColorAt(0, blackAt(0.7));
        g.setColorAt(0.22, blackAt(0));
        g.setColorAt(0.6, blackAt(0));
        g.setColorAt(1, blackAt(0.85));
        painter.fillRect(rect(), g);
    }
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }

private:
    int* m_paints;
};
} // namespace

// The layer's kept picture, drawn at the overlay's fade.
class OverlayLayerEffect : public LayerEffect
{
public:
    using LayerEffect::LayerEffect;
    void setOpacity(qreal opacity)
    {
        // An unchanged opacity asks for no repaint.
        if (opacity == m_opacity)
            return;
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        painter->save();
        // Multiplying keeps an opacity the painter already has: 0.5 under a fade of 0.5 draws at
        // 0.25. Save and restore keep the change from reaching later drawing.
        painter->setOpacity(painter->opacity() * m_opacity);
        LayerEffect::draw(painter);
        painter->restore();
    }

private:
    qreal m_opacity = 1;
};

PlayerOverlay::PlayerOverlay(PlayerController* controller, PlayerOverlayActions actions, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("PlayerOverlay"));
    setLayoutDirection(Qt::LeftToRight);
    // The button callbacks hold this guarded pointer, so a click after the controller is gone does
    // nothing.
    const QPointer<PlayerController> c(controller);
    // Each button gets its own copy of the callback, and an empty one makes the click do nothing.
    auto call = [](const std::function<void()>& fn) {
        return [fn] {
            if (fn)
                fn();
        };
    };
    // The step is read at the click, not here, so a changed setting applies at once: sign -1 with
    // a step of 10 seeks by -10.
    auto step = [this](int sign) {
        return [this, sign] {
            if (m_controller && m_actions.seekByStep)
                m_actions.seekByStep(sign * m_controller->seekStep);
        };
    };
    auto togglePlay = [c] {
        if (c)
            c->togglePlay();
    };
    auto toggle = [c](PlayerPanel p) {
        return [c, p] {
            if (c)
                c->togglePanel(p);
        };
    };

    m_layer = new OverlayLayer(&m_paints, this);
    m_layerEffect = new OverlayLayerEffect(m_layer);
    // The widget takes ownership of the effect; the pointer is kept only to set the fade.
    m_layer->setGraphicsEffect(m_layerEffect);
    QWidget* layer = m_layer;

    m_back = new OverlayButton(Icon("arrow_back"), QStringLiteral("بازگشت"), call(m_actions.closePage), 30, layer);
    m_title = new TextView(layer);
    m_title->setMaxLines(2);
    m_episode = new TextView(layer);
    m_episode->setStyle(textStyle(13.5, 400, Palette::textSecondary));
    m_episode->setDirection(Qt::RightToLeft);
    m_episode->setMaxLines(2);
    m_lock = new OverlayButton(Icon("lock_open"), QStringLiteral("قفل صفحه"), call(m_actions.lock), 30, layer);
    m_sourceChip = new SourceChip(toggle(PlayerPanel::sources), layer);

    m_centreBack = new OverlayButton(Icon("replay_10"), QString(), step(-1), 40, layer);
    m_centrePlay = new OverlayButton(Icon("play_arrow"), QString(), togglePlay, 64, layer);
    m_centreForward = new OverlayButton(Icon("forward_10"), QString(), step(1), 40, layer);

    // As a child of the overlay and not of the layer, the seek bar is outside the layer's effect,
    // so moving it would change how it fades.
    m_seek = new SeekBar(controller, call(m_actions.showControls), this); // above the layer
    m_barPlay = new OverlayButton(Icon("play_arrow"), QString(), togglePlay, 40, layer);
    m_barBack = new OverlayButton(Icon("replay_10"), QString(), step(-1), 30, layer);
    m_barForward = new OverlayButton(Icon("forward_10"), QString(), step(1), 30, layer);
    m_volume = new VolumeControl(controller, layer);
    m_rate = new TextView(layer);
    m_rate->setStyle(textStyle(14, 700, Palette::white));
    m_rate->setDirection(Qt::LeftToRight);
    m_rate->setMaxLines(1);

    m_episodes = barButton(QStringLiteral("video_library"), QStringLiteral("قسمت‌ها"), toggle(PlayerPanel::episodes));
    m_party = barButton(QString(), QString(), toggle(PlayerPanel::party));
    m_partyIcon = new PartyIcon;
    m_party->setContent(m_partyIcon);
    m_subtitles = barButton(QStringLiteral("subtitles"), QStringLiteral("صدا و زیرنویس (C)"), toggle(PlayerPanel::subtitles));
    m_settings = barButton(QStringLiteral("tune"), QStringLiteral("تنظیمات پخش: سرعت، تایمر خواب، پرش"),
                           toggle(PlayerPanel::settings));
    m_fullScreen = barButton(QStringLiteral("fullscreen"), QString(), [this] {
        if (m_actions.toggleFullScreen)
            m_actions.toggleFullScreen();
    });
    // Refresh touches every control, so it has to come after all of them are created.
    refresh();
    // From here on the play/pause icon switches over 160 ms.
    for (OverlayButton* b : {m_centrePlay, m_barPlay})
        b->setIconSwitchMs(Motion::quickFadeMs);
}

OverlayButton* PlayerOverlay::barButton(const QString& icon, const QString& tooltip, std::function<void()> onTap)
{
    // The button becomes a child of the layer, so the layer must exist before the first call.
    return new OverlayButton(Icon(icon), tooltip, std::move(onTap), 30, m_layer);
}

void PlayerOverlay::refresh()
{
    // The size decides the layout first, because visibility, alignment and captions below all
    // depend on these two flags.
    const PlayerLayout layout = playerLayoutOf(width(), height());
    m_compact = layout.compact;
    m_wideCaptions = layout.wideCaptions;
    if (!m_controller)
        return;
    const PlayerController& c = *m_controller;

    m_title->setStyle(textStyle(m_compact ? 16 : 18, 700, Palette::white));
    m_title->setText(c.title.titleEn);
    m_title->setAlign(m_compact ? TextAlign::left : TextAlign::center);
    const QString episodeLine = playerEpisodeLine(c);
    m_episode->setText(episodeLine);
    m_episode->setAlign(m_compact ? TextAlign::left : TextAlign::center);
    m_episode->setVisible(!episodeLine.isEmpty());
    m_lock->setVisible(m_compact);

    const std::optional<SourceChoice> source = c.currentSource();
    m_sourceChip->setText(source ? sourceChipText(*source) : QString());

    const QString steps = formatPersianDigits(c.seekStep);
    // These icons follow the current seek step and replace the 10-second ones given at
    // construction.
    const Icon back(stepIconName(c.seekStep, false));
    const Icon forward(stepIconName(c.seekStep, true));
    for (OverlayButton* b : {m_centreBack, m_barBack})
        b->setIcon(back);
    for (OverlayButton* b : {m_centreForward, m_barForward})
        b->setIcon(forward);
    m_centreBack->setTooltipText(steps + QStringLiteral(" ثانیه عقب"));
    m_centreForward->setTooltipText(steps + QStringLiteral(" ثانیه جلو"));
    m_barBack->setTooltipText(steps + QStringLiteral(" ثانیه عقب (←)"));
    m_barForward->setTooltipText(steps + QStringLiteral(" ثانیه جلو (→)"));
    for (OverlayButton* b : {m_centrePlay, m_barPlay}) {
        b->setIcon(Icon(c.playing ? QStringLiteral("pause") : QStringLiteral("play_arrow")));
        b->setTooltipText(playTooltip(c.playing));
    }
    // Both sets of playback buttons are kept up to date, but only one is visible: the centre row
    // in a compact window, the bottom bar's set with the volume control in a wide one.
    for (QWidget* w : {static_cast<QWidget*>(m_centreBack), static_cast<QWidget*>(m_centrePlay),
                       static_cast<QWidget*>(m_centreForward)})
        w->setVisible(m_compact);
    for (QWidget* w : {static_cast<QWidget*>(m_barBack), static_cast<QWidget*>(m_barPlay),
                       static_cast<QWidget*>(m_barForward), static_cast<QWidget*>(m_volume)})
        w->setVisible(!m_compact);
    m_volume->refresh();
    m_rate->setText(rateText(c.rate));
    // The rate label appears only in a compact window and only when the speed is not normal.
    m_rate->setVisible(m_compact && c.rate != 1.0);

    // Without the callback the count is 0, which also selects the inviting tooltip below.
    const int members = m_actions.partyMemberCount ? m_actions.partyMemberCount() : 0;
    m_partyIcon->setState(members, c.panel == PlayerPanel::party);
    m_party->setTooltipText(members < 1 ? QStringLiteral("دورهمی: با دوستانت همزمان ببین")
                                        : QStringLiteral("دورهمی: ") + formatPersianDigits(members) +
                                              QStringLiteral(" نفر"));
    m_episodes->setVisible(hasEpisodesToList(c.title));
    const bool fullScreen = m_actions.isFullScreen && m_actions.isFullScreen();
    m_fullScreen->setIcon(Icon(fullScreen ? QStringLiteral("fullscreen_exit") : QStringLiteral("fullscreen")));
    m_fullScreen->setTooltipText(fullScreen ? QStringLiteral("خروج از تمام‌صفحه (F)") : QStringLiteral("تمام‌صفحه (F)"));

    // Outside the wide-caption layout the buttons get no caption at all, rather than an empty one.
    auto caption = [this](const QString& text) { return m_wideCaptions ? std::optional<QString>(text) : std::nullopt; };
    m_episodes->setCaption(caption(QStringLiteral("قسمت‌ها")));
    m_party->setCaption(caption(QStringLiteral("دورهمی")));
    m_subtitles->setCaption(caption(QStringLiteral("زیرنویس")));
    m_settings->setCaption(caption(QStringLiteral("تنظیمات")));
    m_fullScreen->setCaption(caption(fullScreen ? QStringLiteral("خروج") : QStringLiteral("تمام‌صفحه")));
    m_episodes->setActive(c.panel == PlayerPanel::episodes);
    m_party->setActive(c.panel == PlayerPanel::party);
    m_subtitles->setActive(c.panel == PlayerPanel::subtitles);
    m_settings->setActive(c.panel == PlayerPanel::settings);
    // This comes last because the placement uses the visibility, texts and captions set above.
    layoutControls();
}

void PlayerOverlay::layoutControls()
{
    const QMargins insets = safeAreaInsetsOf(this);
    const int m = m_compact ? 20 : 40;
    const int left = m + insets.left();
    const int right = width() - m - insets.right();

    // Top bar.
    const int top = insets.top() + (m_compact ? 12 : 28);
    const QSize backSize = m_back->sizeHint();
    int x = left;
    int rightEdge = right;
    QList<QPair<QWidget*, QSize>> rightItems;
    // isVisibleTo asks whether the widget would show along with the overlay. Plain isVisible would
    // be false for everything while the overlay itself is hidden, as during construction.
    if (m_sourceChip->isVisibleTo(this))
        rightItems.append({m_sourceChip, m_sourceChip->sizeFor(std::max(120, width() / 3))});
    if (m_compact)
        rightItems.append({m_lock, m_lock->sizeHint()});
    int barHeight = backSize.height();
    const int blockLeft = x + backSize.width() + 16;
    int trailing = 0;
    for (const auto& [w, s] : rightItems) {
        trailing += s.width();
        barHeight = std::max(barHeight, s.height());
    }
    // The list holds two items at most, so there is a single gap of 12 to count.
    if (rightItems.size() == 2)
        trailing += 12;
    const int blockRight = rightEdge - trailing - (rightItems.isEmpty() ? 0 : 16);
    // The title block takes what lies between the back button and the right-hand items, less 16 on
    // each side. With width 400, compact, no insets, a back button of 46 and items of 120 and 46,
    // it runs from 82 to 186, so 104 wide. The floor of 40 keeps the width positive when space
    // runs out.
    const int blockWidth = std::max(40, blockRight - blockLeft);
    // Text heights depend on the width, so they can be asked for only now that it is known.
    const int titleH = m_title->heightForWidth(blockWidth);
    const int episodeH = m_episode->isVisibleTo(this) ? m_episode->heightForWidth(blockWidth) : 0;
    const int blockH = titleH + episodeH;
    barHeight = std::max(barHeight, blockH);
    // Everything in the top bar is centred on this line, with title and episode as one block. A
    // block of 60 beside a button of 46 with the top at 12 gives 42: the block starts at 12 and
    // the button at 19.
    const int cy = top + barHeight / 2;
    m_topBarBottom = top + barHeight;
    m_back->setGeometry(x, cy - backSize.height() / 2, backSize.width(), backSize.height());
    m_title->setGeometry(blockLeft, cy - blockH / 2, blockWidth, titleH);
    m_episode->setGeometry(blockLeft, cy - blockH / 2 + titleH, blockWidth, episodeH);
    // Items are placed from the right edge inwards, so the source chip is outermost and the lock
    // stands to its left.
    for (const auto& [w, s] : rightItems) {
        rightEdge -= s.width();
        w->setGeometry(rightEdge, cy - s.height() / 2, s.width(), s.height());
        rightEdge -= 12;
    }

    // Centre row (compact).
    if (m_compact) {
        const QSize a = m_centreBack->sizeHint();
        const QSize p = m_centrePlay->sizeHint();
        const QSize b = m_centreForward->sizeHint();
        // The row is centred as a whole with gaps of 48. Buttons of 56, 84 and 56 total 292, so at
        // width 400 they start at 54, 158 and 290, leaving 54 on the right.
        const int total = a.width() + 48 + p.width() + 48 + b.width();
        int cx = (width() - total) / 2;
        const int my = height() / 2;
        m_centreBack->setGeometry(cx, my - a.height() / 2, a.width(), a.height());
        cx += a.width() + 48;
        m_centrePlay->setGeometry(cx, my - p.height() / 2, p.width(), p.height());
        cx += p.width() + 48;
        m_centreForward->setGeometry(cx, my - b.height() / 2, b.width(), b.height());
    }

    // Bottom bar: the row, then the seek bar above it.
    const int bottom = height() - insets.bottom() - (m_compact ? 10 : 24);
    QList<QWidget*> leading;
    if (!m_compact)
        leading = {m_barPlay, m_barBack, m_barForward, m_volume};
    else if (m_rate->isVisibleTo(this))
        leading = {m_rate};
    // Hidden buttons are left out, so the others close up without a hole.
    QList<QWidget*> trailingButtons;
    for (QWidget* w : {static_cast<QWidget*>(m_episodes), static_cast<QWidget*>(m_party),
                       static_cast<QWidget*>(m_subtitles), static_cast<QWidget*>(m_settings),
                       static_cast<QWidget*>(m_fullScreen)})
        if (w->isVisibleTo(this))
            trailingButtons.append(w);
    int rowHeight = 0;
    for (QWidget* w : leading + trailingButtons)
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    const int rowTop = bottom - rowHeight;
    const int rowCy = rowTop + rowHeight / 2;
    // The gaps follow the play, back and forward buttons; the volume control, fourth in the row,
    // needs none.
    const int gaps[] = {18, 14, 14};
    x = left + (m_compact ? 8 : 0);
    for (int i = 0; i < leading.size(); ++i) {
        QSize s = leading[i]->sizeHint();
        if (leading[i] == m_rate)
            s = QSize(int(std::ceil(m_rate->block().naturalWidth())) + 2, s.height());
        leading[i]->setGeometry(x, rowCy - s.height() / 2, s.width(), s.height());
        x += s.width() + (i < 3 ? gaps[i] : 0);
    }
    int rx = right;
    // Walking backwards from the right edge keeps the list's order from left to right, with the
    // full-screen button at the edge.
    for (int i = int(trailingButtons.size()) - 1; i >= 0; --i) {
        const QSize s = trailingButtons[i]->sizeHint();
        rx -= s.width();
        trailingButtons[i]->setGeometry(rx, rowCy - s.height() / 2, s.width(), s.height());
        rx -= 8;
    }
    // For a wide window 700 high without insets and with a row of 40, the row starts at 636 and
    // the seek bar ends at 626.
    const int seekBottom = rowTop - (m_compact ? 4 : 10);
    m_seek->setGeometry(left, seekBottom - SeekBar::kHeight, right - left, SeekBar::kHeight);
}

void PlayerOverlay::setFade(qreal opacity)
{
    // The layer and the seek bar fade separately, so both must get the same value or they drift
    // apart.
    m_layerEffect->setOpacity(opacity);
    m_seek->setFade(opacity);
}

int PlayerOverlay::seekBarTop() const
{
    // The value is in the overlay's coordinates and is current once the controls have been laid
    // out.
    return m_seek->geometry().top();
}

void PlayerOverlay::setCovered(const QRect& covered)
{
    // The rectangle is in the overlay's coordinates, and only its part inside the overlay counts.
    // The mask removes that part from both drawing and mouse input: covering x 800 to 1199 of a
    // 1200-wide overlay leaves the left 800.
    const QRect under = covered & rect();
    if (under.isEmpty()) {
        clearMask();
        return;
    }
    const QRegion shown = QRegion(rect()) - under;
    // Qt takes an empty region as no mask, which would show the whole overlay just when it is
    // fully covered; a single pixel stands in for it.
    setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
}

void PlayerOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layer does not follow the overlay's size by itself, and a new size can also switch
    // between the compact and wide layouts, hence the full refresh.
    m_layer->setGeometry(rect());
    refresh();
}

void PlayerOverlay::mousePressEvent(QMouseEvent* event)
{
    // Empty parts of the overlay leave the press to the screen below.
    event->ignore();
}
