/*
 * Lets the user search for subtitles online, page through the hits and attach one to the video.
 * Typing, language choice, searches and downloads all go to the controller's shared
 * SubtitleSearchState, and the last two run as detached tasks. The changed signals of that state
 * and of the controller lead back to refresh(), the one place that brings the widgets up to date.
 * It updates the button, progress bar and error in place, but replaces the language strip and the
 * result rows only when what they show has changed.
 */
#include "playback/player/panels/subtitle_search_panel.h"

#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/api_client.h"
#include "kit/controls/linear_progress.h"
#include "kit/controls/search_field.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/panels/choice_strip.h"
#include "playback/player/panels/outlined_panel_button.h"
#include "playback/player/panels/subtitle_result_row.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QStringList kLanguages{QStringLiteral("fa"), QStringLiteral("en"), QStringLiteral("all")};

// A small text button of the pager.
class PagerButton : public Pressable
{
public:
    // The enabled flag is captured for good, so refresh() makes new buttons when the page or the
    // busy state changes.
    PagerButton(const QString& text, bool enabled, std::function<void()> onTap)
    {
        auto* label = new TextView(text, textStyle(13, 600, enabled ? Palette::textPrimary : Palette::textMuted));
        setChild(label, QMargins(12, 6, 12, 6));
        setAccessibleName(text);
        setEnabled(enabled);
        setOnTap([enabled, onTap = std::move(onTap)] {
            if (enabled && onTap)
                onTap();
        });
    }
};
} // namespace

SubtitleSearchPanel::SubtitleSearchPanel(PlayerController* controller, ApiClient* api, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_state(controller ? controller->subtitleSearch : nullptr), m_api(api)
{
    setObjectName(QStringLiteral("SubtitleSearchPanel"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);

    // The callbacks below hold this guarded pointer, which turns null when the panel is destroyed,
    // and check it before use.
    const QPointer<SubtitleSearchPanel> self(this);
    m_field = new SearchField(
        QStringLiteral("نام فیلم یا سریال"),
        [self](const QString& text) {
            if (self && self->m_state)
                self->m_state->query = text;
        },
        [self](const QString&) {
            if (self)
                self->search(1);
        },
        false, this);
    // A query kept in the state wins even when it is empty, so a field the user cleared stays
    // cleared when the panel is built again. The title's name is used only when no query was
    // stored.
    const QString initial = m_state && m_state->query ? *m_state->query : controller ? subtitleSearchName(controller->title) : QString();
    m_field->editor()->setText(initial);
    box->addWidget(m_field);

    m_languageBox = new QVBoxLayout;
    m_languageBox->setContentsMargins(0, 0, 0, 0);
    box->addLayout(m_languageBox);

    m_button = new OutlinedPanelButton(Icon("search"), QStringLiteral("جست‌وجو"), [self] {
        if (self)
            self->search(1);
    }, true, this);
    box->addWidget(m_button);

    m_progress = new LinearProgress(2, Palette::brandRed, this);
    box->addWidget(m_progress);
    m_error = new TextView(QString(), textStyle(13, 400, Palette::textMuted), this);
    box->addWidget(m_error);

    m_results = new QWidget(this);
    m_resultsBox = new QVBoxLayout(m_results);
    m_resultsBox->setContentsMargins(0, 10, 0, 0);
    m_resultsBox->setSpacing(8);
    box->addWidget(m_results);

    if (m_state)
        connect(m_state, &SubtitleSearchState::changed, this, &SubtitleSearchPanel::refresh);
    // The controller matters too, because its external subtitles decide which row is marked as
    // current.
    if (controller)
        connect(controller, &PlayerController::changed, this, &SubtitleSearchPanel::refresh);
    // Comes last, since refresh() uses all the widgets made above.
    refresh();
}

void SubtitleSearchPanel::search(int page)
{
    // One task at a time: a press of Enter or a button while a search or download keeps the state
    // busy starts nothing.
    if (m_state && !m_state->busy)
        launchDetached(runSubtitleSearch(m_state, m_api, m_controller, page), "Subtitle search");
}

QString SubtitleSearchPanel::errorText() const
{
    // isVisibleTo() asks whether the text would show if the panel did, so the answer is right even
    // before the panel is on screen. A hidden label keeps its last message, which is why the text
    // alone is not enough.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

bool SubtitleSearchPanel::isProgressShown() const
{
    return m_progress->isVisibleTo(this);
}

QString SubtitleSearchPanel::pagerText() const
{
    return m_pagerText ? m_pagerText->text() : QString();
}

void SubtitleSearchPanel::refresh()
{
    if (!m_state || !m_controller)
        return;
    const SubtitleSearchState& s = *m_state;
    const QPointer<SubtitleSearchPanel> self(this);
    // Made on the first call and again when the language differs from the one last drawn;
    // otherwise the strip stays.
    if (!m_language || m_languageShown != s.language) {
        // The old strip goes after the tap that may be running inside it.
        if (m_language) {
            m_language->hide();
            m_language->deleteLater();
        }
        m_languageShown = s.language;
        m_language = makeSegmentedPicker<QString>(
            kLanguages, &s.language, [](const QString& code) { return SubtitleResultRow::languageName(code); },
            [self](const QString& code) {
                if (self && self->m_state)
                    setSearchLanguage(self->m_state, code);
            },
            this);
        m_languageBox->addWidget(m_language);
    }
    m_button->setActive(!s.busy);
    m_progress->setVisible(s.busy);
    m_error->setVisible(s.error.has_value());
    if (s.error)
        m_error->setText(*s.error);

    const PlayerController& c = *m_controller;
    // Sums up everything the rows and pager show. Idle on page 1 of 3, with no external subtitles
    // and one hit 7 named a.srt, it reads "0|1|3|0||7,a.srt;". Busy is part of it because rows and
    // pager buttons take their enabled state when they are made. Anything new that a row displays
    // must be added here, or it will not be redrawn.
    QString key = QStringLiteral("%1|%2|%3|%4|%5|").arg(s.busy).arg(s.page).arg(s.pages).arg(c.externalSubtitlesOn)
                      .arg(c.externalSubtitleName);
    for (const SubtitleResult& r : s.results)
        key += QString::number(r.fileId) + QLatin1Char(',') + r.name + QLatin1Char(';');
    if (key == m_resultsKey)
        return;
    m_resultsKey = key;
    for (QWidget* row : std::as_const(m_rows)) {
        // A row's own tap can lead here, so rows are hidden now and deleted once control is back
        // in the event loop.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    if (m_pager) {
        m_pager->hide();
        m_pager->deleteLater();
        m_pager = nullptr;
        // The text view is a child of the pager and goes with it; pagerText() reads this pointer
        // and must find null.
        m_pagerText = nullptr;
    }
    m_results->setVisible(!s.results.isEmpty());
    for (const SubtitleResult& r : s.results) {
        // With external subtitles switched off no row is current, even if the name still matches.
        const bool current = c.externalSubtitlesOn && c.externalSubtitleName == r.name;
        // The result is captured by copy, since the state's list may be replaced before the tap.
        // Busy is read again from the live state, because the row's flag dates from when it was
        // built.
        auto* row = new SubtitleResultRow(r, current, !s.busy, [self, r] {
            if (self && self->m_state && !self->m_state->busy)
                launchDetached(downloadAndAttachSubtitle(self->m_state, self->m_api, self->m_controller, r),
                               "Subtitle download");
        });
        m_rows.append(row);
        m_resultsBox->addWidget(row);
    }
    // A single page needs no pager. On page 1 of 3 the back button is disabled and the forward one
    // asks for page 2; on page 3 it is the other way round, so requests stay within 1 to pages.
    if (!s.results.isEmpty() && s.pages > 1) {
        m_pager = new QWidget;
        auto* row = new QHBoxLayout(m_pager);
        row->setContentsMargins(0, 0, 0, 0);
        const int page = s.page;
        row->addWidget(new PagerButton(QStringLiteral("قبلی"), !s.busy && page > 1, [self, page] {
            if (self)
                self->search(page - 1);
        }));
        row->addStretch(1);
        m_pagerText = new TextView(QStringLiteral("صفحه‌ی ") + formatPersianDigits(page) + QStringLiteral(" از ") +
                                       formatPersianDigits(s.pages),
                                   textStyle(12.5, 500, Palette::textSecondary));
        row->addWidget(m_pagerText);
        row->addStretch(1);
        row->addWidget(new PagerButton(QStringLiteral("بعدی"), !s.busy && page < s.pages, [self, page] {
            if (self)
                self->search(page + 1);
        }));
        m_resultsBox->addWidget(m_pager);
    }
}
