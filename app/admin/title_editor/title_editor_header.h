#pragma once
// The title editor's header card: the poster as a dimmed backdrop behind a
// panel holding the thumbnail, the names with "کپی شناسه", the kind, year and
// visibility chips with the genres, and the synopsis. Below 420 px the
// thumbnail, the gap, the name and the synopsis are smaller.
#include "core/base/json.h"

#include <QPointer>
#include <QWidget>

class AdminTitleEditor;

class BackdropImageLayer;
class QHBoxLayout;

class TitleEditorHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 420;

    // "کپی شناسه" copies the id of `editor`'s title.
    TitleEditorHeader(Json adminRecord, Json genres, AdminTitleEditor* editor, QWidget* parent = nullptr);
    bool isWide() const { return m_wide; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(bool wide);

    Json m_record;
    Json m_genres;
    QPointer<AdminTitleEditor> m_editor;
    BackdropImageLayer* m_backdrop = nullptr;
    QWidget* m_panel = nullptr;
    bool m_wide = true;
};
