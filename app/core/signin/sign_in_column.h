#pragma once
// The column of the sign-in form: rows stacked top to bottom with a fixed
// gap after each. Ordinary rows sit inside a horizontal inset (the panel's
// padding); a full-width row spans the column, so that what it paints
// around its content (the glow of the code boxes) is not cut at the
// padding; a centred row keeps its own width.
#include <QWidget>
#include <vector>

class SignInColumn : public QWidget
{
    Q_OBJECT
public:
    enum class Row { inset, centred, fullWidth };

    explicit SignInColumn(int inset = 0, QWidget* parent = nullptr);

    void addWidget(QWidget* widget, int gapAfter = 0, Row kind = Row::inset);
    void addSpacing(int gap);
    void setInset(int inset);
    int inset() const { return m_inset; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item
    {
        QWidget* widget = nullptr; // none: spacing only
        int gapAfter = 0;
        Row kind = Row::inset;
    };
    int rowWidth(const Item& item, int width) const;
    int rowHeight(const Item& item, int width) const;
    void place();

    std::vector<Item> m_items;
    int m_inset;
    int m_reportedHeight = -1; // the height for the current width last told to the parent
};
