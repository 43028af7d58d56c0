#pragma once
// A pill-shaped strip of chips, one per option, with a white highlight that
// slides behind the selected chip; it scrolls sideways when it does not fit,
// fading out at each edge beyond which more chips lie, and brings the
// selected chip into view.
// ChoiceChipRowBase works with indexes; ChoiceChipRow<T> with option values.
#include "core/base/queued_once.h"
#include "kit/controls/tab_option.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class ChoiceRowChip;
class SegmentedTabs;
class QScrollArea;

struct ChoiceChipData
{
    QString label;
    Icon icon;
    std::optional<int> count;
};

class ChoiceChipRowBase : public QWidget
{
    Q_OBJECT
public:
    ChoiceChipRowBase(std::vector<ChoiceChipData> options, int selectedIndex, std::function<void(int)> onSelectedIndex,
                      bool compact = false, QWidget* parent = nullptr);

    void setOptionData(std::vector<ChoiceChipData> options);
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    SegmentedTabs* tabs() const { return m_tabs; }
    ChoiceRowChip* chipAt(int index) const;

    QSize sizeHint() const override;
    // Whether the fade at the left or right edge shows (more chips lie beyond it).
    bool fadesLeft() const;
    bool fadesRight() const;
    // Scrolls the selected chip fully into view.
    void revealSelected();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Strip;
    class EdgeFade;
    void placeFades();
    std::vector<ChoiceChipData> m_options;
    int m_selected;
    std::function<void(int)> m_onSelectedIndex;
    bool m_compact;
    QScrollArea* m_scroll;
    Strip* m_strip;
    SegmentedTabs* m_tabs;
    EdgeFade* m_leftFade = nullptr;
    EdgeFade* m_rightFade = nullptr;
    // Brings the selected chip into view once the strip has its new size.
    QueuedOnce m_revealSelected{this, [this] { revealSelected(); }};
};

template <typename T>
class ChoiceChipRow : public ChoiceChipRowBase
{
public:
    ChoiceChipRow(std::vector<TabOption<T>> options, const T& selected, std::function<void(const T&)> onSelected,
                  bool compact = false, QWidget* parent = nullptr)
        : ChoiceChipRowBase(dataOf(options), indexIn(options, selected),
                            [this](int i) {
                                if (i >= 0 && i < int(m_values.size()) && m_onSelected)
                                    m_onSelected(m_values[size_t(i)].value);
                            },
                            compact, parent),
          m_values(std::move(options)), m_onSelected(std::move(onSelected))
    {
    }

    // Selects the first option whose value equals `value`; none when no option does.
    void setSelected(const T& value) { setSelectedIndex(indexIn(m_values, value)); }
    void setOptions(std::vector<TabOption<T>> options, const T& selected)
    {
        m_values = std::move(options);
        setOptionData(dataOf(m_values));
        setSelected(selected);
    }

    static int indexIn(const std::vector<TabOption<T>>& options, const T& value)
    {
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].value == value)
                return int(i);
        return -1;
    }

private:
    static std::vector<ChoiceChipData> dataOf(const std::vector<TabOption<T>>& options)
    {
        std::vector<ChoiceChipData> out;
        for (const auto& o : options)
            out.push_back({o.label, o.icon, o.count});
        return out;
    }

    std::vector<TabOption<T>> m_values;
    std::function<void(const T&)> m_onSelected;
};
