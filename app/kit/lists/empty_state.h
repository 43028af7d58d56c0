#pragma once
// The view shown in place of a list or a record when there is nothing to show
// or loading failed: a pulsing icon badge, a title, a body and an optional
// action, entering once with a fade and a short rise.
#include "kit/paint/icon.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class AnimationClock;
class FadeSlideIn;
class TextView;

class EmptyState : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 380;
    static constexpr int kEntranceMs = 520;
    static constexpr qreal kEntranceRise = 16;

    EmptyState(const Icon& icon, const QString& title, const QString& body,
               std::optional<QString> actionLabel = std::nullopt, std::function<void()> onAction = {},
               QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString body() const { return m_body; }
    // The action button, when both a label and a callback were given.
    QWidget* actionButton() const { return m_action; }
    TextView* bodyView() const { return m_bodyView; }
    FadeSlideIn* entrance() const { return m_entrance; }

private:
    QString m_title;
    QString m_body;
    TextView* m_bodyView = nullptr;
    QWidget* m_action = nullptr;
    FadeSlideIn* m_entrance = nullptr;
};

// The pulsing icon badge of the empty view: two rings growing out of a
// floating disc that holds the icon, on a 2.8 s cycle.
class EmptyStateBadge : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBox = 140;
    static constexpr int kCycleMs = 2800;
    static constexpr qreal kDisc = 84;

    explicit EmptyStateBadge(const Icon& icon, QWidget* parent = nullptr);

    AnimationClock* clock() const { return m_clock; }
    // Diameter and opacity of the ring of `phase` at clock value t.
    static qreal ringDiameter(qreal t, qreal phase);
    static qreal ringOpacity(qreal t, qreal phase);
    // Vertical shift of the disc at clock value t.
    static qreal discShift(qreal t);

    QSize sizeHint() const override { return {kBox, kBox}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The disc with its glow and icon, drawn once for each quarter of a pixel
    // of its float (it floats on every frame; it never changes otherwise).
    const QPixmap& discPicture(int quarter, qreal ratio);

    Icon m_icon;
    AnimationClock* m_clock;
    QPixmap m_discs[4];
};
