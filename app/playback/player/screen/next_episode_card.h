#pragma once
// The card that counts down to the next episode in the last 25 seconds:
// the countdown, the next episode's picture and name, and the play and
// cancel actions. It follows the position itself and fades in and out; a
// locked screen hides it.
#include "kit/motion/animation.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class PlayerController;
class TextView;
class AppNetworkImageView;
class QHBoxLayout;

class NextEpisodeCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    NextEpisodeCard(PlayerController* controller, QWidget* parent = nullptr);

    // Reads the position and the dismissal again; shows or hides the card.
    void refresh();
    bool isShown() const { return m_shown; }
    QString countdownText() const;

Q_SIGNALS:
    // It began to show or to hide.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildEpisode();

    QPointer<PlayerController> m_controller;
    TextView* m_countdown;
    TextView* m_name;
    QWidget* m_picture = nullptr;
    QHBoxLayout* m_episodeRow;
    QString m_episodeKey;
    bool m_shown = false;
    Animated<qreal> m_opacity;
};
