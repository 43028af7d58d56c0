#pragma once
// The second tab of the home-page editor: every banner in one page, the
// toolbar with "بنر جدید" and "بنر برای یک عنوان", and one row per banner
// with its thumbnail, chips, display dates, edit and delete; a tap edits.
#include "core/base/json.h"

#include <QWidget>
#include <functional>

class AppState;
class PagedList;

QWidget* buildBannerRow(QWidget* context, const Json& banner, std::function<void()> reload);

class HomeBannersTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThumbWidth = 112;
    static constexpr int kThumbHeight = 63;
    static constexpr qreal kThumbRadius = 10;

    explicit HomeBannersTab(AppState* state, QWidget* parent = nullptr);
    PagedList* list() const { return m_list; }

private:
    PagedList* m_list;
};
