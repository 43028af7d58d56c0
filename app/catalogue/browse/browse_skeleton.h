#pragma once
// What the home, series and films tabs show while the home feed loads: a
// hero placeholder and two row placeholders, all shimmering blocks.
#include <QWidget>
#include <optional>

class AnimationClock;

class BrowseSkeleton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowPlaceholderPosters = 10;
    // `heroHeight`: the visible hero height on wide windows, none on narrow ones.
    BrowseSkeleton(std::optional<qreal> heroHeight, QWidget* parent = nullptr);
    // The one shimmer every block of the skeleton follows.
    AnimationClock* shimmer() const { return m_shimmer; }

private:
    AnimationClock* m_shimmer;
};
