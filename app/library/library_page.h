#pragma once
// The page of the main tab "my list": for now a titled list of my list.
#include "core/chrome/placeholder_page.h"

#include <functional>

class LibraryPage : public TitleListPage
{
    Q_OBJECT
public:
    // `onBrowse` is run by the empty my-list view to go and discover titles.
    LibraryPage(ScrollController* controller, std::function<void()> onBrowse, QWidget* parent = nullptr);

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return StateArea::library; }

private:
    std::function<void()> m_onBrowse;
};
