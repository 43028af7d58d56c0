#pragma once
// The staff's page of one title: its admin and public records loaded
// together, the header, the action buttons, the locked fields, the links and
// episodes, and the sources it was found on.
#include "core/base/json.h"
#include "kit/lists/record_loader.h"

#include <QWidget>
#include <functional>
#include <utility>

class PageScaffold;

using TitleRecords = std::pair<Json, Json>;   // (admin record, public record)

class AdminTitleEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1100;

    explicit AdminTitleEditor(const QString& titleId, QWidget* parent = nullptr);
    const QString& titleId() const { return m_titleId; }

    RecordLoader<TitleRecords>* loader() const { return m_loader; }
    PageScaffold* frame() const { return m_frame; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startLoading();
    QWidget* buildView(const TitleRecords& records, RecordLoaderView::ReloadCallback reload);

    QString m_titleId;
    QWidget* m_body = nullptr;
    RecordLoader<TitleRecords>* m_loader = nullptr;
    PageScaffold* m_frame = nullptr;
};

// The editor's scrolling column for a pair of records (built anew at every load).
QWidget* buildTitleEditorView(const QString& titleId, const TitleRecords& records, std::function<void()> reload);
