#pragma once
// The wide form of a title page's actions (from 640 px): pill buttons in a
// wrapping row, 8 px apart. It follows the app state.
#include "catalogue/title/title_action_items.h"

#include <QWidget>

class PillButton;
class TitleDownloadButton;
class WrapLayout;

class TitleActionStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 8;

    TitleActionStrip(const Title& title, TitleRefresh refresh, QWidget* parent = nullptr);

    void setTitle(const Title& title);
    const QList<TitleActionItem>& items() const { return m_items; }
    // The pills in order (the alert of a series is a SeriesAlertButton).
    QList<PillButton*> pills() const { return m_pills; }
    TitleDownloadButton* downloadButton() const { return m_download; }

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void rebuild();

    Title m_title;
    TitleRefresh m_refresh;
    QList<TitleActionItem> m_items;
    QList<PillButton*> m_pills;
    // The title's download control, first when the title has links.
    TitleDownloadButton* m_download = nullptr;
    WrapLayout* m_wrap;
};
