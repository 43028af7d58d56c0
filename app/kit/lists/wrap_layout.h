#pragma once
// A layout that places its items in reading order on lines, starting a new
// line when the next item no longer fits: the wrapping rows of the account
// and ticket screens (buttons, chips, details). Items keep their size hints;
// each line is centred across, and lines are packed to the start, centred or
// packed to the end.
#include <QLayout>
#include <QList>

class WrapLayout : public QLayout
{
public:
    enum class LineAlignment { start, center, end };

    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 8, int runSpacing = 8);
    ~WrapLayout() override;

    void setLineAlignment(LineAlignment alignment);
    LineAlignment lineAlignment() const { return m_lineAlignment; }
    int spacingBetween() const { return m_spacing; }
    int runSpacing() const { return m_runSpacing; }

    // Width of every item on one line (spacings included), margins included.
    int naturalWidth() const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    int m_runSpacing;
    LineAlignment m_lineAlignment = LineAlignment::start;
};
