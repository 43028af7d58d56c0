#pragma once
// The catalogue's genres: one page of every genre, titled by its Persian
// label, with the stored name when it differs, the titles count and the
// slug; a new genre, renaming and deleting.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class PageScaffold;
class PagedList;

// New (name and slug) or renaming (name alone); refresh after a successful submit.
QCoro::Task<> showGenreForm(QWidget* context, std::function<void()> refresh, std::optional<Json> genre = std::nullopt);

QWidget* buildGenreRow(QWidget* context, const Json& genre, std::function<void()> reload);

class AdminGenresPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    explicit AdminGenresPage(AppState* state, QWidget* parent = nullptr);
    PageScaffold* frame() const { return m_frame; }
    PagedList* list() const { return m_list; }

private:
    PageScaffold* m_frame;
    PagedList* m_list;
};
