#pragma once
// A list page's toolbar: from 640 px, with a leading view (a search box), one
// row of the leading view and the action wrap; below that, a column. The
// second-row view (filter chips) always follows underneath.
#include <QMargins>
#include <QWidget>
#include <vector>

class QBoxLayout;

class AdminToolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOneRowFrom = 640;
    // The padding of a toolbar that heads a list, which already has its own
    // side padding: the buttons line up with the rows' edge.
    static QMargins inListPadding() { return QMargins(0, 0, 0, 12); }

    AdminToolbar(QWidget* leading, QWidget* secondRow, std::vector<QWidget*> actions,
                 const QMargins& padding = QMargins(16, 12, 16, 8), QWidget* parent = nullptr);

    // Whether a toolbar `width` wide (its own width) lays out as one row.
    static bool isOneRow(int width, bool hasLeading) { return hasLeading && width >= kOneRowFrom; }
    bool oneRow() const { return m_oneRow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool oneRow);

    QWidget* m_leading;
    QWidget* m_actions = nullptr;
    QBoxLayout* m_top;
    bool m_oneRow = false;
};
