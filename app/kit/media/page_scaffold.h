#pragma once
// The frame of pages pushed over the tab shell: the dark animated backdrop, a
// header with a round back button, an optional icon badge, the page title
// with an optional subtitle and actions, optional page tabs, and the body
// centred at a maximum width.
#include "kit/paint/icon.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class IconBadge;
class LoadingBackdrop;
class QBoxLayout;
class QHBoxLayout;
class QTabBar;
class TextView;

struct PageScaffoldSpec
{
    QWidget* topBar = nullptr;           // above the header; when set there is no back button
    QString title;
    QWidget* body = nullptr;
    std::vector<QWidget*> actions;       // at the end of the header row
    std::optional<QStringList> tabs;     // labels of page tabs
    QString subtitle;
    std::optional<Icon> icon;            // shown in an icon badge before the title
    QString backdropImageUrl;
    qreal maxContentWidth = 860;
    // The body keeps a side margin from the window's edges: the page gutter on
    // compact windows, the header's own padding on wider ones.
    bool bodySideMargins = false;
};

class PageScaffold : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeaderExtraWidth = 48;
    static const QString kBackTooltip;

    explicit PageScaffold(PageScaffoldSpec spec, QWidget* parent = nullptr);

    // The tab bar the body's tab views follow (none without tabs).
    QTabBar* tabBar() const { return m_tabBar; }
    // The frame around `widget` (none when it is not inside one).
    static PageScaffold* of(const QWidget* widget);

    bool isCompactLayout() const { return m_compact; }
    QWidget* header() const { return m_header; }
    QWidget* backButton() const { return m_back; }
    TextView* titleView() const { return m_title; }
    TextView* subtitleView() const { return m_subtitle; }
    // A subtitle learnt later (such as a count once it is known).
    void setSubtitle(const QString& subtitle);
    IconBadge* iconBadge() const { return m_badge; }
    QWidget* body() const { return m_spec.body; }
    LoadingBackdrop* backdrop() const { return m_backdrop; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyWidthClass();
    void applyStartAlign();
    void placeChildren();

    PageScaffoldSpec m_spec;
    bool m_compact = false;
    bool m_classKnown = false;
    LoadingBackdrop* m_backdrop;
    QBoxLayout* m_titleColumn = nullptr;
    QWidget* m_column;
    QWidget* m_header = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    QWidget* m_back = nullptr;
    QWidget* m_backGap = nullptr;
    IconBadge* m_badge = nullptr;
    QWidget* m_badgeGap = nullptr;
    TextView* m_title = nullptr;
    TextView* m_subtitle = nullptr;
    QWidget* m_tabHolder = nullptr;
    QBoxLayout* m_tabRow = nullptr;
    QTabBar* m_tabBar = nullptr;
    QWidget* m_bodyHolder = nullptr;
};
