/*
 * Turns a progress entry into the texts and flags of a history row and shows them in a card with a
 * poster, a progress bar and two buttons. The constructor builds empty widgets and then calls
 * setEntry, which also serves later updates, so both take the same path. The actions work on the
 * entry stored by the last setEntry and find their targets through the widget tree when tapped.
 * The row does not change itself after an action; it waits for its owner to hand it a new entry or
 * drop it.
 */
#include "library/history/history_row.h"

#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/models/models_json.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/progress_store.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/media/poster_hero.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kDot = QStringLiteral(" · ");

QString episodeText(const ProgressEntry& entry)
{
    return QStringLiteral("فصل ") + formatPersianDigits(entry.season) + QStringLiteral("، قسمت ")
        + formatPersianDigits(entry.episode);
}

bool isWatched(const ProgressEntry& entry)
{
    return entry.fraction >= kWatchedFraction;
}
} // namespace

QString historyStatusText(const ProgressEntry& entry)
{
    const double f = entry.fraction;
    if (!entry.media.isSeries())
        return isWatched(entry) ? QStringLiteral("دیده شد") : QStringLiteral("نیمه\u200Cکاره");
    // Watched is tested before the started case, since a watched entry also has a fraction above
    // 0. What remains for a series is a fraction of 0, an episode not started, shown as the next
    // one.
    if (isWatched(entry))
        return QStringLiteral("دیده شد · تا ") + episodeText(entry);
    if (f > 0)
        return QStringLiteral("در حال تماشا · ") + episodeText(entry);
    return QStringLiteral("بعدی: ") + episodeText(entry);
}

HistoryRowTexts historyRowTexts(const ProgressEntry& entry)
{
    HistoryRowTexts t;
    // The Persian title comes first; the other title stands in when it is empty.
    t.name = entry.media.titleFa.isEmpty() ? entry.media.titleEn : entry.media.titleFa;
    // The age is worked out here, when the texts are made, so it moves on only when the entry is
    // set again.
    t.status = historyStatusText(entry) + kDot + timeAgoText(Json(toStd(isoDateTimeText(entry.updatedAt))));
    t.statusColor = isWatched(entry) ? Palette::success : Palette::textSecondary;
    // At a fraction of 0.5 both the bar and the continue button show; at 0 there is no bar but
    // still the button; at 0.95 the entry is watched and shows neither.
    t.hasBar = entry.fraction > 0 && !isWatched(entry);
    t.hasContinue = !isWatched(entry);
    return t;
}

// The row's poster: the shared-element end that flies into the title page.
class HistoryRow::Poster : public QWidget
{
public:
    explicit Poster(const Title& title, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(int(kPosterWidth), int(kPosterHeight));
        setTitle(title);
    }

    void setTitle(const Title& title)
    {
        const QString url = title.posterUrl.value_or(QString());
        // The same title and picture keep their hero, so a progress update does not restart the
        // poster. The check for m_hero lets the first call through even when the id and url are
        // both empty.
        if (m_hero && m_id == title.id && m_url == url)
            return;
        delete m_hero;
        m_id = title.id;
        m_url = url;
        m_hero = new PosterHero(title.id, url, kPosterRadius, kPosterWidth, this, [this] { return QRectF(rect()); });
        // The poster and the hero are painted by this widget, not shown as children, so their
        // changes have to ask for a repaint here.
        connect(m_hero->poster(), &PaintLayer::changed, this, qOverload<>(&QWidget::update));
        connect(m_hero->hero(), &HeroPoster::hiddenChanged, this, qOverload<>(&QWidget::update));
        update();
    }
    PosterHeroSpec spec() const { return m_hero->spec(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.setClipPath(roundedPath(box, kPosterRadius));
        // The placeholder goes down first, so the box stays filled while the poster has nothing to
        // draw or is hidden for its flight.
        p.fillRect(box, Palette::imagePlaceholder);
        if (!m_hero->hero()->isHiddenForFlight())
            m_hero->poster()->paint(p, box);
    }

private:
    QString m_id;
    QString m_url;
    PosterHero* m_hero = nullptr;
};

HistoryRow::HistoryRow(const ProgressEntry& entry, QWidget* parent)
    : HoverCard(nullptr, {}, QMargins(), Radius::field, parent)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::xl);
    m_poster = new Poster(entry.media, content);
    row->addWidget(m_poster, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::xs);
    m_name = new TextView(QString(), textStyle(14.5, 700));
    m_name->setMaxLines(1);
    m_name->setSoftWrap(false);
    m_status = new TextView(QString(), textStyle(12, 500, Palette::textSecondary));
    m_status->setMaxLines(1);
    m_status->setSoftWrap(false);
    m_bar = new ThinProgressBar(0);
    column->addWidget(m_name);
    column->addWidget(m_status);
    column->addWidget(m_bar);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(Spacing::xs);
    // The handlers hold a guarded pointer, so a tap that comes through after the row has gone does
    // nothing.
    QPointer<HistoryRow> self(this);
    m_continue = new ChipButton(Icon("play_circle_filled"), QStringLiteral("ادامه"), [self] {
        if (self)
            self->play();
    });
    m_continue->setGhost(true);
    m_continue->setTint(Palette::textPrimary);
    m_continue->setSelected(true);
    m_remove = new ChipButton(Icon("close"), QStringLiteral("حذف از تاریخچه"), [self] {
        if (self)
            self->remove();
    });
    m_remove->setMuted(true);
    actions->addWidget(m_continue);
    actions->addWidget(m_remove);
    actions->addStretch(1);
    column->addLayout(actions);
    row->addLayout(column, 1);

    setContent(content, QMargins(kPadding, kPadding, kPadding, kPadding));
    setOnTap([self] {
        if (self)
            self->openTitle();
    });
    // HistoryList spaces its rows by the same constant: 80 for the poster plus 12 of padding above
    // and below, 104 in all.
    setFixedHeight(kHeight);
    // Fills the widgets made above, so it has to follow the creation of all of them.
    setEntry(entry);
}

void HistoryRow::setEntry(const ProgressEntry& entry)
{
    // Stored because openTitle, play and remove read the title from m_entry at the time of the
    // tap.
    m_entry = entry;
    m_texts = historyRowTexts(entry);
    m_poster->setTitle(entry.media);
    m_name->setText(m_texts.name);
    m_status->setText(m_texts.status);
    m_status->setColor(m_texts.statusColor);
    m_bar->setFraction(entry.fraction);
    m_bar->setVisible(m_texts.hasBar);
    m_continue->setVisible(m_texts.hasContinue);
    setAccessibleName(m_texts.name);
}

void HistoryRow::openTitle()
{
    // The poster's spec goes along so that the title page can continue the flight from this row's
    // picture.
    if (Destinations* destinations = destinationsOf(this))
        launchDetached(destinations->openTitle(this, m_entry.media, m_poster->spec()), "Open a title from the history");
}

void HistoryRow::play()
{
    // The title alone: the player resumes by its own rule.
    if (Destinations* destinations = destinationsOf(this))
        launchDetached(destinations->openPlayer(this, {.title = m_entry.media}),
                       "Open the player from the history");
}

void HistoryRow::remove()
{
    // Only the stored progress is removed. The row goes when HistoryList gets entries without this
    // title, and it is deleted later so that this call can finish.
    if (AppState* state = appStateOf(this))
        state->progress().removeProgress(m_entry.media);
}
