/*
 * Builds a header with a clear-all button and, below it, one row for each recent search, all in
 * the constructor. A tap on a row, on its remove button or on the header's button runs the
 * matching action and leaves the panel as it is. Nothing here adds or drops a row later, so a
 * changed history needs a newly built panel.
 */
#include "catalogue/search/search_history_panel.h"

#include "kit/controls/glyph_buttons.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/pressable.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/style/app_theme.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

const QString SearchHistoryPanel::kTitle = QStringLiteral("جستجوهای اخیر");
const QString SearchHistoryPanel::kClearAll = QStringLiteral("پاک کردن همه");
const QString SearchHistoryPanel::kRemoveTooltip = QStringLiteral("حذف");

namespace {
// One recent search: the whole row picks it, its button removes it.
class SearchHistoryRow : public Pressable
{
public:
    SearchHistoryRow(const QString& text, std::function<void()> pick, std::function<void()> remove)
    {
        setObjectName(text);
        setAccessibleName(text);
        // A hover scale of 1 keeps the row's size, so the tint drawn in paintEvent is what marks
        // it as highlighted.
        setHoverScale(1);
        setPressScale(0.98);
        setRingRadius(Radius::control);
        setOnTap(std::move(pick));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 4, 4, 4);
        layout->setSpacing(12);
        layout->addWidget(new IconView(Icon("history_rounded"), 20, Palette::textMuted));
        auto* label = new TextView(text, textStyle(15, 500));
        label->setMaxLines(1);
        // The direction follows the text, so a Latin title keeps its word order and punctuation in
        // a right-to-left panel.
        label->setDirection(textDirectionOf(text));
        // Aligned to the start of the screen's reading direction, whatever the text's own direction.
        label->setAlignment(startAlignOf(this));
        // On the icon's line: the row is taller than the text.
        label->setVerticalAlignment(Qt::AlignVCenter);
        // The stretch gives the label all the spare width, which holds the remove button at the
        // end edge.
        layout->addWidget(label, 1);
        auto* close = new IconActionButton(Icon("close_rounded"), SearchHistoryPanel::kRemoveTooltip, std::move(remove),
                                           Palette::textMuted);
        close->setFixedSize(36, 36);
        layout->addWidget(close);
        // The row has no parent until this call, which hands it over along with the widgets its
        // layout has taken in.
        setChild(row);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Drawn before the base class paints, so the tint lies beneath whatever that draws.
        if (isHighlighted()) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            fillRounded(p, QRectF(rect()), Radius::control, whiteAt(0.05));
        }
        Pressable::paintEvent(event);
    }
};
} // namespace

SearchHistoryPanel::SearchHistoryPanel(const QStringList& entries, Actions actions, QWidget* parent)
    : QWidget(parent), m_entries(entries)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new TextView(kTitle, textStyle(18, 800)), 1);
    // Copied because the button outlives the constructor's parameter; a reference to it would
    // dangle by the time of a click.
    auto clearAll = actions.clearAll;
    QPushButton* clear = makeIconButton(Icon(), kClearAll, ButtonVariant::text, [clearAll] {
        if (clearAll)
            clearAll();
    });
    header->addWidget(clear);
    column->addLayout(header);
    column->addSpacing(6);

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString text = entries[i];
        auto pick = actions.pick;
        auto remove = actions.remove;
        // Each closure owns its copy of the text and the action, so it works after the entries
        // passed in are gone. An action left unset makes its tap do nothing.
        auto* row = new SearchHistoryRow(
            text, [pick, text] { if (pick) pick(text); }, [remove, text] { if (remove) remove(text); });
        m_rows.append(row);
        // The layout gets the widget that staggeredFadeIn returns, while m_rows keeps the row
        // itself.
        column->addWidget(staggeredFadeIn(int(i), row));
    }
}
