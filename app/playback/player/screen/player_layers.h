#pragma once
// The player screen's layers from back to front, kept in one place. The page
// puts each of its widgets in a layer once and restacks them all whenever it
// places them; no layer raises itself, so a control that appears (the
// skip-intro button, the next-episode card, the volume pill) stays under the
// side panels and the lock layer.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

enum class PlayerLayer {
    video,     // the video area: the picture, or the backdrop until playback starts
    veil,      // the brightness veil
    input,     // the click or gesture layer and the double-tap ripple
    spinner,   // the buffering spinner
    overlay,   // the controls
    subtitles, // the media's lines and a file's cues, over the controls' gradient
    prompts,   // the next-episode card and the skip-intro button
    feedback,  // the level pill of the volume keys
    phase,     // the loading and error views
    partyChat, // the party's chat bubbles
    panels,    // the side-panel host
    lock,      // the lock layer
};

class PlayerLayerStack
{
public:
    // Adds the widget at the front of its layer.
    void put(PlayerLayer layer, QWidget* widget);
    // Stacks every widget in order: the layers from back to front, and within
    // a layer in the order they were put.
    void restack() const;
    // The widgets from back to front (those gone left out).
    QList<QWidget*> order() const;

private:
    static constexpr int kLayers = int(PlayerLayer::lock) + 1;
    std::array<QList<QPointer<QWidget>>, kLayers> m_layers;
};
