#pragma once
// A column of keyed parts that each new record updates in place: a part whose
// record is unchanged stays as it is, a changed one is rebuilt in its slot
// (without entering again), a new one enters, and one that went fades out.
// While the column is held (the pointer is over it) a part that went keeps
// its space, so nothing moves under the pointer; the space closes when the
// hold is released.
#include "core/base/json.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class FadeSlideIn;
class QVBoxLayout;

class HeldColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeOutMs = 220;

    struct Part
    {
        QString key;
        Json record;                                      // compared with the shown part's record
        std::function<QWidget*()> build;                  // the part's content
        std::function<FadeSlideIn*(QWidget* content)> enter; // its entrance, when it is new
    };

    explicit HeldColumn(QWidget* parent = nullptr);

    void setParts(std::vector<Part> parts);
    // Held: parts that go keep their space until the hold is released.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // The content of the part under `key` (null when there is none).
    QWidget* content(const QString& key) const;
    QStringList keys() const;
    // Spaces kept for parts that went.
    int heldGapCount() const;

private:
    struct Shown
    {
        QString key;
        Json record;
        FadeSlideIn* wrapper = nullptr;
    };
    // One entry of the column's order: a shown part or a kept gap.
    struct Slot
    {
        QString key;                 // empty for a gap
        QPointer<QWidget> gap;
    };
    void relayout();
    QWidget* keepGap(FadeSlideIn* leaving);

    QVBoxLayout* m_layout;
    std::vector<Shown> m_shown;
    std::vector<Slot> m_order;
    bool m_held = false;
};
