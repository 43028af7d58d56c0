/*
 * Shows a field's choices in a framed combo box that opens the window's popup menu instead of Qt's
 * own list. The constructor adds one item per choice, with the label as its text and the submitted
 * value as its data, and picks the starting item. After that the combo's current index holds the
 * choice: the menu sets it, selection() reads it and a change of it emits selectionChanged.
 */
#include "kit/forms/form_choice_input.h"
#include "kit/forms/form_field_frame.h"
#include "kit/tokens/type_styles.h"

#include "core/base/launch.h"
#include "kit/layers/popup_menu.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QPointer>
#include <cmath>

namespace {
// A choice box whose list opens as the window's own menu (an overlay with
// the theme's surface), not as a separate system popup.
class ChoiceComboBox : public QComboBox
{
public:
    void showPopup() override
    {
        QList<PopupMenuItem> items;
        for (int i = 0; i < count(); ++i)
            items.append({Icon(i == currentIndex() ? QStringLiteral("check_rounded") : QString()), itemText(i)});
        launchDetached(choose(this, items), "Open a choice");
    }

private:
    // Static, with a guarded pointer, because the combo may be destroyed while the menu is open.
    // After the wait self is tested before use, and the index is checked against the count at that
    // moment.
    static QCoro::Task<> choose(QPointer<ChoiceComboBox> self, QList<PopupMenuItem> items)
    {
        const std::optional<int> chosen = co_await showPopupMenu(self, items);
        if (self && chosen && *chosen >= 0 && *chosen < self->count())
            self->setCurrentIndex(*chosen);
    }
};
} // namespace

FormChoiceInput::FormChoiceInput(const Field& field, const Json& selection, QWidget* parent) : QWidget(parent)
{
    m_frame = new FormFieldFrame(field.label, this);
    m_frame->setAlwaysFloating(true);
    m_combo = new ChoiceComboBox;
    m_combo->setFrame(false);
    m_combo->setFont(appFont(FormFieldFrame::kInputTextSize));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(4);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    // The first match wins. A selection that is not a text or matches no choice falls back to item
    // 0, so selection() then returns that item's value; with no choices the index stays -1.
    int current = -1;
    for (const auto& [value, label] : field.choices) {
        m_combo->addItem(label, value);
        if (selection.is_string() && fromStd(selection.get<std::string>()) == value && current < 0)
            current = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(current >= 0 ? current : (m_combo->count() > 0 ? 0 : -1));
    // Connected after the starting index is set, so construction emits no selectionChanged.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &FormChoiceInput::selectionChanged);
    m_frame->setEditor(m_combo);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

Json FormChoiceInput::selection() const
{
    if (m_combo->currentIndex() < 0)
        return Json();
    return Json(toStd(m_combo->currentData().toString()));
}

QSize FormChoiceInput::sizeHint() const
{
    const int line = int(std::ceil(QFontMetricsF(appFont(FormFieldFrame::kInputTextSize)).lineSpacing()));
    return {280, FormFieldFrame::heightFor(line)};
}

void FormChoiceInput::resizeEvent(QResizeEvent*)
{
    m_frame->setGeometry(rect());
}
