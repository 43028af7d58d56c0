#pragma once
// The staff's audit log: the latest 200 actions, in the service's order, as
// a timeline whose circles carry an icon chosen from the action's key.
#include "core/base/json.h"

#include <QColor>
#include <QWidget>

class AppState;
class AdminListTile;
class PageScaffold;
class PagedList;

// One entry: the timeline's line and circle along the start edge, the
// entry's tile after them.
class AuditLogRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kLineX = 18;       // the line's centre from the start edge
    static constexpr qreal kLineWidth = 2;
    static constexpr qreal kCircleTop = 14;
    static constexpr qreal kCircle = 36;
    static constexpr int kTileStart = 48;     // the circle and a gap of 12

    AuditLogRow(QWidget* context, const Json& entry, QWidget* parent = nullptr);
    AdminListTile* tile() const { return m_tile; }
    QColor colour() const { return m_colour; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AdminListTile* m_tile;
    QString m_icon;
    QColor m_colour;
};

class AuditLogPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    // Loads through `state`'s client.
    explicit AuditLogPage(AppState* state, QWidget* parent = nullptr);
    PageScaffold* frame() const { return m_frame; }
    PagedList* list() const { return m_list; }

private:
    PageScaffold* m_frame;
    PagedList* m_list;
};
