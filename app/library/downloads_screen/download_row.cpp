/*
 * Shows one download and acts on it. The constructor builds the views once and fills them through
 * a forced apply; after that setItem swaps the item, and apply turns it into texts and touches the
 * text views and the button just where something differs from what was last shown. A click on the
 * button goes to runAction, which picks the step from the held item's status at that moment. Work
 * that waits for the user or for a page runs as a detached task on the widget found by screenOf
 * rather than on the row, because the row may be gone before it ends.
 */
#include "library/downloads_screen/download_row.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/icon_label_button.h"
#include "kit/controls/linear_progress.h"
#include "kit/layers/popup_menu.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/download_manager_scope.h"
#include "library/downloads_screen/download_actions.h"
#include "library/downloads/download_manager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// ---- DownloadRowBar --------------------------------------------------------------------

DownloadRowBar::DownloadRowBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The animated child exists while the bar is indeterminate and is deleted as soon as another kind
// is set, so no animation runs behind a bar with a value. The rest of the drawing is left to
// paintEvent, which reads the three stored fields.
void DownloadRowBar::setBar(DownloadRowTexts::Bar bar, double value, const QColor& colour)
{
    if (bar == m_bar && value == m_value && colour == m_colour)
        return;
    m_bar = bar;
    m_value = value;
    m_colour = colour;
    const bool moving = bar == DownloadRowTexts::Bar::indeterminate;
    if (moving && !m_moving) {
        m_moving = new LinearProgress(kHeight, colour, this);
        // The child sits in no layout, so it gets its size here and again in resizeEvent.
        m_moving->setGeometry(rect());
        m_moving->show();
    } else if (!moving && m_moving) {
        delete m_moving;
        m_moving = nullptr;
    }
    setVisible(bar != DownloadRowTexts::Bar::none);
    update();
}

void DownloadRowBar::resizeEvent(QResizeEvent*)
{
    if (m_moving)
        m_moving->setGeometry(rect());
}

void DownloadRowBar::paintEvent(QPaintEvent*)
{
    // The indeterminate bar is drawn by its own child widget, and none has nothing to draw.
    if (m_bar != DownloadRowTexts::Bar::value)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    fillRounded(p, box, box.height() / 2, whiteAt(0.10));
    // Clamping keeps the fill inside the track: 200 px wide at 0.25 gives 50 px, and 1.2 gives the
    // full 200. At 0 just the pale track remains.
    const qreal w = box.width() * std::clamp(m_value, 0.0, 1.0);
    if (w <= 0)
        return;
    // In a right-to-left layout the fill grows from the right edge: with a 200 px track and a 50
    // px fill it starts at 150.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF fill(rtl ? box.right() - w : box.left(), box.top(), w, box.height());
    fillRounded(p, fill, box.height() / 2, m_colour);
}

// ---- DownloadRow -----------------------------------------------------------------------

namespace {
TextView* line(const TextStyle& style, int maxLines, QWidget* parent)
{
    auto* view = new TextView(QString(), style, parent);
    view->setMaxLines(maxLines);
    return view;
}

// The widget that menus' tasks and dialogs are given to work on: the page scaffold found for the
// row, or the top-level window when there is none.
QWidget* screenOf(QWidget* row)
{
    if (PageScaffold* page = PageScaffold::of(row))
        return page;
    return row->window();
}
} // namespace

DownloadRow::DownloadRow(const DownloadItem& item, const QString& heading, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_headingText(heading)
{
    setObjectName(QStringLiteral("DownloadRow"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_heading = line(textStyle(14, 700), 2, this);
    m_meta = line(textStyle(12, 400, Palette::textMuted), 2, this);
    m_bar = new DownloadRowBar(this);
    m_status = line(textStyle(12, 500, Palette::textSecondary), 4, this);
    texts->addWidget(m_heading);
    texts->addWidget(m_meta);
    texts->addSpacing(2);
    texts->addWidget(m_bar);
    texts->addWidget(m_status);
    outer->addLayout(texts, 1);
    // The button callbacks hold a guarded pointer, so a call that comes after the row's deletion
    // does nothing.
    QPointer<DownloadRow> self(this);
    // The icon is a placeholder; apply sets the one for the item's status before the constructor
    // ends.
    m_action = new IconLabelButton(Icon("pause_rounded"), [self] {
        if (self)
            self->runAction();
    }, 40, QString(), this);
    m_more = new IconActionButton(Icon("more_vert"), QStringLiteral("بیشتر"), [self] {
        if (self)
            self->openMenu();
    }, Palette::textSecondary, this);
    outer->addWidget(m_action, 0, Qt::AlignVCenter);
    outer->addWidget(m_more, 0, Qt::AlignVCenter);
    // Must come last, since apply writes to all the views made above. It is forced because m_texts
    // is still default-built, and an empty text or colour in the item would otherwise count as
    // already shown.
    apply(true);
}

void DownloadRow::setItem(const DownloadItem& item)
{
    m_item = item;
    apply(false);
}

// Compares the new texts with m_texts, the set shown last, and updates what changed. With force
// everything is written.
void DownloadRow::apply(bool force)
{
    DownloadRowTexts t = downloadRowTexts(m_item);
    // A heading given to the constructor wins for the row's whole life; otherwise the season and
    // episode heading follows the item.
    const QString heading = m_headingText.isEmpty() ? t.heading : m_headingText;
    if (force || m_heading->text() != heading) {
        m_heading->setText(heading);
        // The direction comes from the heading's own text, so it has to be set again whenever that
        // text changes.
        m_heading->setDirection(textDirectionOf(heading));
    }
    if (force || t.meta != m_texts.meta)
        m_meta->setText(t.meta);
    // Called without a comparison here because setBar makes its own.
    m_bar->setBar(t.bar, t.barValue, t.barColour);
    if (force || t.status != m_texts.status)
        m_status->setText(t.status);
    if (force || t.statusColour != m_texts.statusColour)
        m_status->setColor(t.statusColour);
    // The label stands for icon, tooltip and accessible name together. This holds as long as
    // downloadRowTexts gives no two statuses the same label with different icons; queued and
    // downloading share both.
    if (force || t.actionLabel != m_texts.actionLabel) {
        m_action->setIcon(Icon(t.actionIcon));
        m_action->setToolTip(plainToolTip(t.actionLabel));
        m_action->setAccessibleName(t.actionLabel);
    }
    // Moved last, since the comparisons above need the previous texts.
    m_texts = std::move(t);
}

// The order is part of the contract: openMenu pairs these with icons by position and reads the
// chosen index as 0 title, 1 copy, 2 delete.
QStringList DownloadRow::menuLabels()
{
    return {QStringLiteral("صفحه‌ی عنوان"), QStringLiteral("کپی لینک دانلود"), QStringLiteral("حذف")};
}

// The cases must stay in step with the labels and icons that downloadRowTexts gives for the same
// status, or the button would do something other than it says. Without a manager in reach the
// click does nothing, even for a finished file.
void DownloadRow::runAction()
{
    DownloadManager* downloads = downloadManagerOf(this);
    if (!downloads)
        return;
    switch (m_item.status) {
    case DownloadStatus::queued:
    case DownloadStatus::downloading:
        downloads->pauseDownload(m_item.id);
        break;
    case DownloadStatus::paused:
    case DownloadStatus::failed:
        downloads->requeueDownload(m_item.id);
        break;
    case DownloadStatus::done:
        playDownloadedItem(this, m_item);
        break;
    case DownloadStatus::handedOff:
        launchDetached(redownloadHandedOff(screenOf(this), m_item.id), "Hand off a download");
        break;
    }
}

// Runs an entry by name without the popup; an unknown name is ignored.
void DownloadRow::runMenuEntry(const QString& value)
{
    QWidget* screen = screenOf(this);
    if (value == QLatin1String("title")) {
        if (Destinations* d = destinationsOf(this))
            launchDetached(d->openTitle(screen, readTitle(m_item.title), std::nullopt), "Open a download's title");
    } else if (value == QLatin1String("copy")) {
        launchDetached(copyDownloadLink(screen, m_item), "Copy a download link");
    } else if (value == QLatin1String("delete")) {
        launchDetached(confirmDeleteDownload(screen, m_item), "Delete a download");
    }
}

void DownloadRow::openMenu()
{
    const QStringList labels = menuLabels();
    QList<PopupMenuItem> items{{Icon("movie_rounded"), labels[0]},
                               {Icon("link_rounded"), labels[1]},
                               {Icon("delete_outline_rounded"), labels[2]}};
    QPointer<DownloadRow> self(this);
    QPointer<QWidget> screen(screenOf(this));
    // The item as it was when the menu opened; the entries act on it even
    // when the row has gone meanwhile.
    const DownloadItem item = m_item;
    // The coroutine lambda captures nothing and takes all it needs as parameters. Those are copied
    // into the coroutine's frame, while captures would die with the lambda object when openMenu
    // returns at the first wait.
    auto run = [](QPointer<DownloadRow> row, QPointer<QWidget> screen, QWidget* anchor, QList<PopupMenuItem> entries,
                  DownloadItem item) -> QCoro::Task<> {
        const std::optional<int> chosen = co_await showPopupMenu(anchor, entries);
        // The menu may close without a choice, and the screen may be destroyed while it is open;
        // both end the task.
        if (!chosen || !screen)
            co_return;
        if (*chosen == 0) {
            if (Destinations* d = destinationsOf(screen))
                co_await d->openTitle(screen, readTitle(item.title), std::nullopt);
        } else if (*chosen == 1) {
            co_await copyDownloadLink(screen, item);
        } else if (*chosen == 2) {
            co_await confirmDeleteDownload(screen, item);
        }
        Q_UNUSED(row);
    };
    launchDetached(run(self, screen, m_more, items, item), "Download menu");
}
