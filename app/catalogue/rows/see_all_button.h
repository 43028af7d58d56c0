#pragma once
// The see-all pill at the end of a row heading: "مشاهده‌ی همه" ("همه" on
// compact windows) and a chevron that slides toward the end while hovered.
#include "catalogue/rows/section_style.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SeeAllButton : public Pressable
{
    Q_OBJECT
public:
    SeeAllButton(const QColor& color, bool compact, std::function<void()> onTap, QWidget* parent = nullptr);
    QString label() const { return m_label.text(); }
    void setCompact(bool compact);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    QColor m_color;
    TextBlock m_label;
    Animated<qreal> m_hover;
};
