#pragma once
// One title of a playlist: its poster (a tap opens the title; for the owner a
// remove button over the top end corner), the position badge with the kind
// and year, and the owner's note when there is one.
#include "core/base/json.h"

#include <QWidget>
#include <functional>

class IconLabelButton;
class PosterCard;
class TextView;

class PlaylistItemTile : public QWidget
{
    Q_OBJECT
public:
    static const QString kRemoveTooltip;
    static constexpr int kRemoveSize = 30;

    PlaylistItemTile(const Json& item, int index, qreal tileWidth, std::function<void()> onRemove = {},
                     QWidget* parent = nullptr);

    PosterCard* poster() const { return m_poster; }
    IconLabelButton* removeButton() const { return m_remove; }
    TextView* metaView() const { return m_meta; }
    TextView* noteView() const { return m_note; }
    QString positionText() const { return m_position; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal m_tileWidth;
    QString m_position;
    QWidget* m_posterBox;
    PosterCard* m_poster;
    IconLabelButton* m_remove = nullptr;
    TextView* m_meta;
    TextView* m_note = nullptr;
};
