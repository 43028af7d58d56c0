#pragma once
// The first tab of the home-page editor: every section in one page, the
// toolbar with "بخش جدید", and one row per section with its layout badge,
// chips, edit and delete; a tap opens the section's items editor.
#include "core/base/json.h"

#include <QWidget>
#include <functional>

class AppState;
class PagedList;

// One section's row; `context` is the page the actions report on.
QWidget* buildSectionRow(QWidget* context, const Json& section, std::function<void()> reload);

class HomeSectionsTab : public QWidget
{
    Q_OBJECT
public:
    // Loads through `state`'s client.
    explicit HomeSectionsTab(AppState* state, QWidget* parent = nullptr);
    PagedList* list() const { return m_list; }

private:
    PagedList* m_list;
};
