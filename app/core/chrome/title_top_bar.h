#pragma once
// The top bar of pages pushed over the tab shell (the title page, the
// playlist page): on wide windows the main navigation bar with a back
// control before the brand and no tab highlighted; on compact windows one
// 44 px row of the back control, the brand (to the home tab), a search button
// (to the search tab) and the account controls. Its backdrop follows the
// page's scroll position. Choosing a tab asks the shell for it and closes
// every page above the shell.
#include "core/chrome/main_nav_bar.h"
#include "core/chrome/tab.h"
#include "core/chrome/top_bar_frame.h"

#include <QPointer>
#include <QWidget>

class AccountMenuButton;
class IconActionButton;
class Pressable;

// The compact form: one row in a TopBarFrame.
class TitleCompactBar : public TopBarFrame
{
    Q_OBJECT
public:
    TitleCompactBar(ScrollController* controller, std::function<void()> onBack, std::function<void(Tab)> onSelect,
                    QWidget* parent = nullptr);

    IconActionButton* backButton() const { return m_back; }
    Pressable* brandButton() const { return m_brand; }
    IconActionButton* searchButton() const { return m_search; }
    AccountMenuButton* accountButton() const { return m_account; }

    static constexpr int kRowHeight = 44;
    static constexpr qreal kBrandSize = 20;
    QSize sizeHint() const override;

private:
    IconActionButton* m_back = nullptr;
    Pressable* m_brand = nullptr;
    IconActionButton* m_search = nullptr;
    AccountMenuButton* m_account = nullptr;
};

class TitleTopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleTopBar(ScrollController* controller, QWidget* parent = nullptr);

    static const QString kBackTooltip;
    static const QString kSearchTooltip;

    // The bar of the current form (one of the two is null).
    MainNavBar* wideBar() const { return m_wide; }
    TitleCompactBar* compactBar() const { return m_compact; }
    bool isCompact() const { return m_compact != nullptr; }
    IconActionButton* backButton() const;

    // The height the bar takes at the top of the page.
    int barHeight() const;

    // Closes the page that holds the bar, when the navigator allows.
    void goBack();
    // Sets the requested tab, then closes every route above the first.
    void leadToTab(Tab tab);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();

    QPointer<ScrollController> m_controller;
    QPointer<MainNavBar> m_wide;
    QPointer<TitleCompactBar> m_compact;
    bool m_built = false;
};
