#pragma once
// The titles of one home section, in the order viewers see them: loaded
// once when the page opens, rearranged, removed and added on a working copy,
// and sent only by "ذخیرهٔ انتخاب‌ها". A failed load leaves an error banner
// and nothing else; leaving without saving discards every change.
#include "admin/home/home_model.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AppState;
class PageScaffold;
class QScrollArea;

class HomeSectionItemsEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;
    static constexpr int kSkeletonRows = 5;
    static constexpr int kSkeletonHeight = 64;

    // How a title is picked (pickTitle by default; tests replace it).
    using Picker = std::function<QCoro::Task<std::optional<Title>>(QWidget* context)>;

    HomeSectionItemsEditor(AppState* state, Json sectionId, QString sectionTitle, QWidget* parent = nullptr);

    void setPicker(Picker picker) { m_picker = std::move(picker); }
    // The row's kind: an empty row the service fills says so instead of "empty".
    void setSectionKind(const QString& kind) { m_kind = kind; }

    // `loadSectionItems`: the first showing starts it; only once per page.
    QCoro::Task<> loadSectionItems();
    // "بالا" (−1) and "پایین" (+1); nothing is sent.
    void moveItem(int index, int delta);
    // "برداشتن": at once, without a question; nothing is sent.
    void removeItem(int index);
    // "افزودن عنوان": a picked title not yet listed goes last.
    QCoro::Task<> addPickedTitle();
    // "ذخیرهٔ انتخاب‌ها": the PUT of the ids in their order, with a snack.
    QCoro::Task<bool> saveItems();

    const std::optional<std::vector<SectionItem>>& items() const { return m_items; }
    const std::optional<QString>& error() const { return m_error; }
    PageScaffold* frame() const { return m_frame; }
    // The view standing in the body now (banner, skeleton or the list's column).
    QWidget* bodyView() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildList();
    QWidget* buildRow(int index);

    QPointer<AppState> m_state;
    Json m_sectionId;
    QString m_sectionTitle;
    Picker m_picker;
    std::optional<std::vector<SectionItem>> m_items;
    std::optional<QString> m_error;
    bool m_started = false;
    QString m_kind;
    // Rows already shown: a rebuild lets only new rows enter.
    QSet<QString> m_shownIds;
    PageScaffold* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_view = nullptr;
};
