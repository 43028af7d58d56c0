#pragma once
#include <QObject>
#include <QRectF>
#include <QWidget>

class QPainter;

// Something a view paints into a box: a network picture, its loading block,
// its placeholder. It says when it needs painting again; the views that hold
// it repaint then. Layers let a card paint its picture inside its own
// transformed layer without a widget per picture.
class PaintLayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void paint(QPainter& painter, const QRectF& rect) = 0;
    // Told whether the layer is on screen; animated layers stop while it is not.
    virtual void setShown(bool shown) { Q_UNUSED(shown); }

Q_SIGNALS:
    void changed();
};

// A widget that shows one layer filling its box.
class PaintLayerView : public QWidget
{
    Q_OBJECT
public:
    explicit PaintLayerView(QWidget* parent = nullptr);
    // Takes ownership; the previous layer is deleted.
    void setLayer(PaintLayer* layer);
    PaintLayer* layer() const { return m_layer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintLayer* m_layer = nullptr;
};
