#pragma once
// The staff's page of one title: its admin and public records loaded
// together, the header, the action buttons, the locked fields, the links and
// episodes, and the sources it was found on. Every action belongs to the page
// (not to the view of one load): it reads the latest records when it runs,
// and a reload takes the new records into the view in place.
#include "core/base/json.h"
#include "kit/lists/record_loader.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <utility>

class PageScaffold;
class TitleEditorView;

using TitleRecords = std::pair<Json, Json>;   // (admin record, public record)

class AdminTitleEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1100;

    // Loads the pair for a title id; by default both requests through the app state's client.
    using Load = std::function<QCoro::Task<TitleRecords>(QString titleId)>;

    explicit AdminTitleEditor(const QString& titleId, Load load = {}, QWidget* parent = nullptr);
    const QString& titleId() const { return m_titleId; }

    RecordLoader<TitleRecords>* loader() const { return m_loader; }
    PageScaffold* frame() const { return m_frame; }
    // The view shown now (none before the first load).
    TitleEditorView* view() const;
    // The latest loaded pair (none before the first load).
    const TitleRecords* records() const;
    // Loads both records again; the view takes them in place.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startLoading();

    QString m_titleId;
    Load m_load;
    QWidget* m_body = nullptr;
    RecordLoader<TitleRecords>* m_loader = nullptr;
    PageScaffold* m_frame = nullptr;
};
