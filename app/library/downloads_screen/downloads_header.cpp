/*
 * Lays out the head of the downloads screen once, then changes its texts and pill visibility in
 * place. Data comes in through setItems, which has downloadsHeaderTexts turn the downloads and the
 * limit into texts and flags. Taps go the other way, straight to the download manager, and the
 * header shows their effect when setItems is called again.
 */
#include "library/downloads_screen/downloads_header.h"
#include "core/base/launch.h"
#include "kit/controls/pill_button.h"
#include "kit/layers/popup_menu.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/download_manager_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

DownloadsHeader::DownloadsHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DownloadsHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new IconBadge(Icon("storage_rounded"), Palette::violet, 44, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_totals = new TextView(QString(), textStyle(16, 800), this);
    m_activity = new TextView(QString(), textStyle(12.5, 500, Palette::textSecondary), this);
    texts->addWidget(m_totals);
    texts->addWidget(m_activity);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* pills = new QWidget(this);
    auto* wrap = new WrapLayout(pills, 8, 8);
    QPointer<DownloadsHeader> self(this);
    // Looks the manager up at each tap instead of storing it, so a tap does nothing once the
    // header has gone or while no manager is found.
    auto manager = [self]() -> DownloadManager* { return self ? downloadManagerOf(self) : nullptr; };
    m_pauseAll = new PillButton(Icon("pause_rounded"), QStringLiteral("توقف همه"), pills);
    m_pauseAll->setOnTap([manager] {
        if (DownloadManager* m = manager())
            m->pauseAllDownloads();
    });
    m_resumeAll = new PillButton(Icon("play_arrow_rounded"), QStringLiteral("ادامه‌ی همه"), pills);
    m_resumeAll->setOnTap([manager] {
        if (DownloadManager* m = manager())
            m->resumeAllDownloads();
    });
    m_limit = new PillButton(Icon("tune_rounded"), QString(), pills);
    m_limit->setToolTip(QStringLiteral("تعداد دانلود همزمان"));
    m_limit->setTrailingIcon(Icon("expand_more_rounded"));
    m_limit->setOnTap([self] {
        if (self)
            self->openLimitMenu();
    });
    for (PillButton* pill : {m_pauseAll, m_resumeAll, m_limit}) {
        pill->setPillHeight(40);
        wrap->addWidget(pill);
    }
    column->addWidget(pills);

    auto* note = new TextView(kDownloadsNote, textStyle(12, 400, Palette::textMuted), this);
    column->addWidget(note);
}

void DownloadsHeader::setItems(const QList<DownloadItem>& items, int limit)
{
    DownloadsHeaderTexts t = downloadsHeaderTexts(items, limit);
    if (t.totals != m_totals->text())
        m_totals->setText(t.totals);
    if (t.activity != m_activity->text())
        m_activity->setText(t.activity);
    m_pauseAll->setVisible(t.pauseAll);
    m_resumeAll->setVisible(t.resumeAll);
    // Compared with m_texts, which still holds the previous call's label here; that is why t is
    // moved into it last.
    if (t.limitLabel != m_texts.limitLabel) {
        m_limit->setLabel(t.limitLabel);
        m_limit->setAccessibleName(t.limitLabel);
    }
    // Kept for openLimitMenu, which puts the checked icon on this value.
    m_limitValue = limit;
    m_texts = std::move(t);
}

void DownloadsHeader::openLimitMenu()
{
    QList<PopupMenuItem> items;
    for (int value = 1; value <= 3; ++value)
        items.append(PopupMenuItem{Icon(value == m_limitValue ? "radio_button_checked" : "radio_button_unchecked"),
                                   downloadLimitChoiceText(value)});
    QPointer<DownloadsHeader> self(this);
    // The lambda captures nothing and takes its state as parameters: those are copied into the
    // coroutine and outlive the suspension, while captures would go with the lambda object.
    auto run = [](QPointer<DownloadsHeader> header, QList<PopupMenuItem> entries) -> QCoro::Task<> {
        const std::optional<int> chosen = co_await showPopupMenu(header->m_limit, entries);
        // The menu may close without a choice, and the header may be destroyed while it is open.
        if (!chosen || !header)
            co_return;
        // The choice is a zero-based position and the entries start at limit 1, so the third
        // entry, position 2, sets a limit of 3.
        if (DownloadManager* downloads = downloadManagerOf(header))
            downloads->setDownloadLimit(*chosen + 1);
    };
    launchDetached(run(self, items), "Download limit menu");
}
