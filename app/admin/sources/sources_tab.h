#pragma once
// The first tab of the sources page: the whole list of sources in one page,
// the toolbar with "منبع جدید" and the check of every domain, and one row per
// source with its switch and its seven-entry menu.
#include "core/base/json.h"
#include "kit/controls/pressable.h"
#include "kit/paint/icon_badge.h"

#include <QWidget>
#include <functional>

class AppState;
class PagedList;

// The on/off switch of a row. It shows the state it was built with: a tap
// asks for the other state, and the row shows the change once the list has
// reloaded.
class SourceSwitch : public Pressable
{
    Q_OBJECT
public:
    SourceSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    QSize sizeHint() const override { return QSize(48, 36); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
};

// The globe badge of a row, drawn at 45 % while the source is off.
class SourceBadge : public IconBadge
{
    Q_OBJECT
public:
    SourceBadge(const QString& name, bool on, QWidget* parent = nullptr);
    qreal badgeOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_opacity;
};

// One source's row; `context` is the page the actions report on.
QWidget* buildSourceRow(QWidget* context, const Json& source, std::function<void()> reload);

class SourcesTab : public QWidget
{
    Q_OBJECT
public:
    // Loads through `state`'s client.
    explicit SourcesTab(AppState* state, QWidget* parent = nullptr);
    PagedList* list() const { return m_list; }

private:
    PagedList* m_list;
};
