#pragma once
// A selectable row of a side panel: a check mark that fades in when selected,
// the title (direction from its content) and an optional grey subtitle. A
// tap calls its action, also when it is already selected.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <optional>

class PanelOption : public Pressable
{
    Q_OBJECT
public:
    PanelOption(const QString& title, std::optional<QString> subtitle, bool selected, std::function<void()> onTap,
                QWidget* parent = nullptr);

    QString title() const { return m_title.text(); }
    std::optional<QString> subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setSubtitle(std::optional<QString> subtitle);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    qreal textWidth(qreal width) const;

    TextBlock m_title;
    TextBlock m_subtitleBlock;
    std::optional<QString> m_subtitle;
    bool m_selected;
    Animated<qreal> m_check;
    Animated<QColor> m_fill;
};
