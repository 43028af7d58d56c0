/*
 * Keeps widgets in per-layer lists and raises them from back to front, so the last one raised ends
 * on top; null widgets are ignored.
 */
#include "playback/player/screen/player_layers.h"

void PlayerLayerStack::put(PlayerLayer layer, QWidget* widget)
{
    if (widget)
        m_layers[size_t(layer)].append(widget);
}

QList<QWidget*> PlayerLayerStack::order() const
{
    QList<QWidget*> out;
    for (const auto& layer : m_layers)
        for (const QPointer<QWidget>& w : layer)
            if (w)
                out.append(w.data());
    return out;
}

void PlayerLayerStack::restack() const
{
    for (QWidget* w : order())
        w->raise();
}
