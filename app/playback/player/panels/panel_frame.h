#pragma once
// The frame of every side panel: a header with the title and a close button,
// and below it the children in a vertically scrolling list.
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class TextView;

class PanelFrame : public QWidget
{
    Q_OBJECT
public:
    PanelFrame(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);

    // Appends a child to the scrolling list (owned).
    void addChild(QWidget* child);
    void addSpacing(int px);
    QString title() const;
    QWidget* closeButton() const { return m_close; }
    QVBoxLayout* list() const { return m_list; }

private:
    TextView* m_title;
    QWidget* m_close;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
};

// The grey section label of a panel: more space above (18) than below (8).
class PanelSectionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit PanelSectionLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    TextView* m_text;
};
