/*
 * Lets the user pick which downloads are listed and clear the finished ones. The bar does not
 * decide its own selection: a tap calls the callback with the filter value, and the chips change
 * when the owner calls setItems with the items and the chosen value. That call also recounts the
 * chip texts and shows or hides the clear button. Both a new set of items and a resize end in
 * placeClear, which puts the button beside the chips or under them.
 */
#include "library/downloads_screen/downloads_filter_bar.h"
#include "core/base/launch.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/pressable.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/motion/animation.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/download_manager_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {
// One segment: the chosen one on the red gradient in white, the others grey.
class FilterChip : public Pressable
{
public:
    explicit FilterChip(QWidget* parent)
        : Pressable(parent)
        , m_text(QString(), textStyle(13, 700, Palette::textSecondary))
        , m_lit(this, 0.0, [this] { update(); })
    {
        setPressScale(0.96);
        setRingRadius(Radius::pill);
        setMinimumHeight(38);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_text.setMaxLines(1);
        m_text.setAlign(TextAlign::center);
    }
    // Text and selection are compared separately, so a changed count does not restart the fade,
    // and setting the same selection again leaves a running one alone.
    void set(const QString& text, bool chosen)
    {
        if (text != m_text.text()) {
            m_text.setText(text);
            setAccessibleName(text);
            // The wish for width depends on the text, so the layout has to ask for it again.
            updateGeometry();
            // The chip may keep its size: its new count is painted all the same.
            update();
        }
        setAccessibleSelected(chosen);
        if (chosen != m_chosen) {
            m_chosen = chosen;
            m_lit.animateTo(chosen ? 1.0 : 0.0, 160, Motion::standardCurve());
        }
    }
    QString text() const { return m_text.text(); }
    // Adds 24 px to the text's width while painting insets it by 16 px in total. The 8 px to spare
    // cover the fraction cut off by int: 50.3 gives a chip of 74 and 58 px for the text.
    QSize sizeHint() const override { return {int(m_text.naturalWidth()) + 24, 38}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const qreal lit = m_lit.value();
        if (lit > 0) {
            p.setOpacity(lit);
            fillRounded(p, box, box.height() / 2, brandGradient(layoutDirection()));
            // Back to full before the text is drawn, or the text would fade along with the
            // gradient.
            p.setOpacity(1);
        }
        const qreal h = m_text.lineHeight();
        // Centred by line height: a line of 18 in a chip of 38 starts at 10. The colour follows
        // the same fade as the background, so the two never disagree.
        m_text.paint(p, QRectF(box.left() + 8, (box.height() - h) / 2, box.width() - 16, h),
                     lerpColor(Palette::textSecondary, Palette::white, lit));
    }

private:
    TextBlock m_text;
    bool m_chosen = false;
    Animated<qreal> m_lit;
};
} // namespace

DownloadsFilterBar::DownloadsFilterBar(std::function<void(DownloadsShow::Value)> onChoose, QWidget* parent)
    : QWidget(parent)
    , m_onChoose(std::move(onChoose))
{
    setObjectName(QStringLiteral("DownloadsFilterBar"));
    auto* line = new QHBoxLayout(this);
    m_line = line;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* bar = new QWidget(this);
    m_bar = bar;
    bar->setMaximumWidth(kMaxBarWidth);
    auto* chips = new QHBoxLayout(bar);
    chips->setContentsMargins(4, 4, 4, 4);
    chips->setSpacing(4);
    // The index is the filter value as well as the chip's place in m_chips. It relies on
    // DownloadsShow::Value having three values counted from 0 in the order of the chips.
    for (int v = 0; v < 3; ++v) {
        auto* chip = new FilterChip(bar);
        const auto value = DownloadsShow::Value(v);
        chip->setOnTap([this, value] {
            if (m_onChoose)
                m_onChoose(value);
        });
        chips->addWidget(chip);
        m_chips[v] = chip;
    }
    line->addWidget(bar, 1);
    QPointer<DownloadsFilterBar> self(this);
    m_clear = new ChipButton(Icon("cleaning_services_rounded"), QStringLiteral("پاک کردن تمام‌شده‌ها"), [self] {
        if (self)
            self->clearFinished();
    }, this);
    m_clear->setGhost(true);
    line->addWidget(m_clear, 0, Qt::AlignLeading | Qt::AlignVCenter);
    line->addStretch(0);
}

// Read from the layout itself, so there is no separate flag to keep in step.
bool DownloadsFilterBar::isClearUnderChips() const
{
    return m_line->direction() == QBoxLayout::TopToBottom;
}

void DownloadsFilterBar::placeClear()
{
    // Uses the preferred widths, not the current ones, as the chips stretch with the bar. With 300
    // for the chips, 10 between and 150 for the button, 460 fits on one line and 459 does not.
    const int beside = m_bar->sizeHint().width() + m_line->spacing() + m_clear->sizeHint().width();
    // isHidden tells whether the button itself was hidden, so the answer is right even before the
    // screen is shown; isVisible would be false then. A hidden button never forces a second line.
    const bool under = !m_clear->isHidden() && width() < beside;
    const auto direction = under ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // This runs on each resize, so an unchanged direction must not ask for a new layout again.
    if (direction == m_line->direction())
        return;
    m_line->setDirection(direction);
    updateGeometry();   // one line or two: the screen gives the bar its new height
}

void DownloadsFilterBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeClear();
}

void DownloadsFilterBar::setItems(const QList<DownloadItem>& items, DownloadsShow::Value chosen)
{
    m_chosen = chosen;
    bool anyFinished = false;
    for (const DownloadItem& item : items)
        anyFinished = anyFinished || isFinishedDownload(item.status);
    for (int v = 0; v < 3; ++v)
        static_cast<FilterChip*>(m_chips[v])
            ->set(downloadsFilterChipText(DownloadsShow::Value(v), items), v == int(chosen));
    // Visibility and chip texts have to be set before placeClear, which measures both.
    m_clear->setVisible(anyFinished);
    placeClear();
}

QStringList DownloadsFilterBar::chipTexts() const
{
    QStringList texts;
    // The cast holds because the constructor puts nothing but FilterChip into m_chips.
    for (Pressable* chip : m_chips)
        texts << static_cast<FilterChip*>(chip)->text();
    return texts;
}

// Asks first, then has the manager clear. The bar is passed as a guarded parameter, which lives in
// the coroutine's frame through the waits.
void DownloadsFilterBar::clearFinished()
{
    auto run = [](QPointer<DownloadsFilterBar> bar) -> QCoro::Task<> {
        const bool yes = co_await confirmDialog(bar, QStringLiteral("تمام‌شده‌ها پاک شوند؟"),
                                                QStringLiteral("فایل‌های دانلودشده از دستگاه حذف می‌شوند."));
        // The bar may have been destroyed while the dialog was open, and the manager is looked up
        // through it.
        if (!yes || !bar)
            co_return;
        QPointer<DownloadManager> downloads(downloadManagerOf(bar));
        if (downloads)
            co_await downloads->clearFinishedDownloads();
    };
    launchDetached(run(QPointer<DownloadsFilterBar>(this)), "Clear finished downloads");
}
