/*
 * Builds wrapping, pill-shaped chips from value and label pairs and marks the one whose value
 * matches the selection. A tap only reports the chip's value through the callback; the highlight
 * moves when the owner answers with setSelected. Entries and chips are kept in the same order, so
 * an index means the same option in both, and a change to one list must be matched in the other.
 */
#include "admin/kit/admin_filter_chips.h"

#include "admin/kit/admin_accessible.h"
#include "kit/controls/pressable.h"
#include "kit/lists/wrap_layout.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>

// Knows its label and whether it is selected, but not its value: the tap handler given to it
// carries that.
class AdminFilterChip : public Pressable
{
public:
    AdminFilterChip(const QString& label, std::function<void()> onTap) : m_text(label, TypeScale::labelMedium())
    {
        setOnTap(std::move(onTap));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(accessibleText(label));
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        // The selection is told to assistive technology as well as painted; update() is needed
        // because paintEvent reads the flag.
        setAccessibleSelected(selected);
        update();
    }
    bool isSelected() const { return m_selected; }
    QString label() const { return m_text.text(); }
    QSize sizeHint() const override
    {
        const qreal w = m_text.naturalWidth();
        return QSize(int(std::ceil(w)) + 2 * Spacing::xl, std::max(32, int(std::ceil(m_text.lineHeight())) + 12));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A selected chip looks the same with or without a highlight; only the neutral one
        // brightens its outline and fill.
        if (m_selected) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, Palette::brandRedLight);
            g.setColorAt(1, Palette::brandRedDark);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
        } else {
            p.setPen(QPen(whiteAt(isHighlighted() ? 0.2 : 0.1), Stroke::hairline));
            p.setBrush(whiteAt(isHighlighted() ? 0.08 : 0.04));
        }
        // A radius of half the height turns both ends into half circles.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const qreal w = m_text.naturalWidth() + 1;
        const qreal h = m_text.lineHeight();
        m_text.paint(p, QRectF((width() - w) / 2, (height() - h) / 2, w, h),
                     m_selected ? Palette::white : Palette::textSecondary);
    }

private:
    TextBlock m_text;
    bool m_selected = false;
};

AdminFilterChips::AdminFilterChips(Entries entries, QString selected, std::function<void(const QString&)> onSelect,
                                   QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_selected(std::move(selected)), m_onSelect(std::move(onSelect))
{
    auto* wrap = new WrapLayout(this, Spacing::m, Spacing::m);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const auto& [value, label] : m_entries) {
        // The handler captures its own copy of the value, so it does not depend on the loop's
        // binding.
        const QString v = value;
        auto* chip = new AdminFilterChip(label, [this, v] {
            if (m_onSelect)
                m_onSelect(v);
        });
        // Matching is by value: a selection not among the entries marks no chip, and entries with
        // equal values are marked together.
        chip->setSelected(value == m_selected);
        m_chips.push_back(chip);
        wrap->addWidget(chip);
    }
}

// Does not call the callback, so an owner may call this from inside it without starting a loop.
void AdminFilterChips::setSelected(const QString& value)
{
    m_selected = value;
    for (size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(m_entries[i].first == value);
}

// The three accessors use at(), which throws std::out_of_range for a bad index; a negative one
// becomes a huge size_t and fails the same way.
QWidget* AdminFilterChips::chipAt(int index) const { return m_chips.at(size_t(index)); }
QString AdminFilterChips::labelAt(int index) const { return m_chips.at(size_t(index))->label(); }
bool AdminFilterChips::isSelectedAt(int index) const { return m_chips.at(size_t(index))->isSelected(); }

void AdminFilterChips::tapForTest(int index)
{
    // Calls the callback directly with the entry's value, so the chip sees no press and the
    // selection stays until setSelected.
    if (m_onSelect)
        m_onSelect(m_entries.at(size_t(index)).first);
}
