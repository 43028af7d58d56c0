#pragma once
// The blog's posts, 30 at a time: cover or badge, published or draft, slug
// and time of the last change; a tap edits, the row's button deletes.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class PageScaffold;
class PagedList;

// New or edited post, both through POST /admin/blog; refresh after a successful submit.
QCoro::Task<> showBlogPostForm(QWidget* context, std::function<void()> refresh, std::optional<Json> post = std::nullopt);

QWidget* buildBlogPostRow(QWidget* context, const Json& post, std::function<void()> reload);

class AdminBlogPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;
    static constexpr int kCoverWidth = 72;
    static constexpr int kCoverHeight = 48;
    static constexpr qreal kCoverRadius = 8;

    explicit AdminBlogPage(AppState* state, QWidget* parent = nullptr);
    PageScaffold* frame() const { return m_frame; }
    PagedList* list() const { return m_list; }

private:
    PageScaffold* m_frame;
    PagedList* m_list;
};
