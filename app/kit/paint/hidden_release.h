#pragma once
// What a view keeps only for painting (a picture at its box size, a blurred
// copy, a rendered frame) is worth its memory only while the view can be seen.
// A HiddenRelease calls `release` when its view is hidden (itself, or a page,
// a covered route or the window above it) and `shown` when it shows again; the
// heap's freed memory goes back to the system soon after a release.
#include <QObject>
#include <functional>

class QWidget;

class HiddenRelease : public QObject
{
public:
    HiddenRelease(QWidget* view, std::function<void()> release, std::function<void()> shown = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_release;
    std::function<void()> m_shown;
};
