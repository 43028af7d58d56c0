#pragma once
// One record of the service as a row of an administration list: a card with
// the title, chips, a grey meta line, the body and a footer, a leading view
// before the column and the actions after it. Below 460 px with two or more
// actions, the actions go under the content, packed to the end side.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class HoverCard;
class QHBoxLayout;
class QVBoxLayout;
class TextView;

class AdminListTile : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        QString title;
        QWidget* leading = nullptr;
        std::vector<QWidget*> chips;
        QStringList meta;
        QString body;
        bool bodyLtr = false;
        std::optional<int> bodyMaxLines;
        QWidget* footer = nullptr;
        std::vector<QWidget*> actions;
        std::function<void()> onTap;
        bool highlighted = false;
    };

    static constexpr int kNarrowBelow = 460;

    explicit AdminListTile(Fields fields, QWidget* parent = nullptr);

    // Whether a tile `width` wide with `actionCount` actions puts them under the content.
    static bool actionsUnder(int width, int actionCount);
    // The non-empty meta texts joined with "  ·  ".
    static QString metaLine(const QStringList& meta);

    bool areActionsUnder() const { return m_under; }
    HoverCard* card() const { return m_card; }
    TextView* titleView() const { return m_title; }
    TextView* metaView() const { return m_meta; }
    TextView* bodyView() const { return m_body; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeActions(bool under);

    std::vector<QWidget*> m_actions;
    HoverCard* m_card = nullptr;
    TextView* m_title = nullptr;
    TextView* m_meta = nullptr;
    TextView* m_body = nullptr;
    QWidget* m_rowActions = nullptr;
    QHBoxLayout* m_rowActionsLayout = nullptr;
    QWidget* m_underActions = nullptr;
    bool m_under = false;
};
