#pragma once
// A rounded panel with a faint sheen and a thin border; a blurred panel also
// frosts what lies behind it (blur 24 under a black veil at 0.25).
#include "kit/tokens/tokens.h"

#include <QMargins>
#include <QPixmap>
#include <QWidget>
#include <optional>

class SurfacePanel : public QWidget
{
    Q_OBJECT
public:
    explicit SurfacePanel(QWidget* child = nullptr, const QMargins& padding = QMargins(16, 16, 16, 16),
                          qreal radius = Radius::card, bool blurred = false, QWidget* parent = nullptr);

    void setContent(QWidget* child, const QMargins& padding);
    QWidget* content() const { return m_child; }
    void setRadius(qreal radius);
    void setBlurred(bool blurred);
    bool isBlurred() const { return m_blurred; }
    // None: white at 31/255.
    void setBorderColor(std::optional<QColor> color);
    // How old the frosted picture of what lies behind may grow before a
    // repaint makes it again (0: made on every repaint). For a panel over
    // slow ambient motion: blurred this much, a few pixels of drift do not
    // show, and frosting is the costly part of a frame.
    void setFrostMaxAgeMs(int ms);

    static constexpr qreal blurSigma = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child = nullptr;
    qreal m_radius;
    bool m_blurred;
    std::optional<QColor> m_border;
    // The veil (when blurred), the sheen and the border for the current
    // size, drawn once: a panel over moving content is repainted with it on
    // every frame.
    QPixmap m_face;
    // The frosted backdrop of the whole panel with the face on it and when it
    // was made, kept while it is younger than m_frostMaxAgeMs.
    QPixmap m_frost;
    qint64 m_frostAtMs = 0;
    QPoint m_frostPosition; // the panel's place in its window when frosted
    int m_frostMaxAgeMs = 0;
};
