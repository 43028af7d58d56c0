#pragma once
// A labelled slider row of a panel: the label in a 58-px column, the slider
// (left to right whatever the page direction) and the value text in a 76-px
// column at the end.
#include <QWidget>
#include <functional>

class PlayerSlider;
class TextView;

class PanelSlider : public QWidget
{
    Q_OBJECT
public:
    PanelSlider(const QString& label, double value, double minimum, double maximum, int divisions,
                std::function<void(double)> onChange, const QString& valueText, QWidget* parent = nullptr);

    PlayerSlider* slider() const { return m_slider; }
    void setValueText(const QString& text);
    QString valueText() const;

private:
    PlayerSlider* m_slider;
    TextView* m_value;
};

// A row of colour circles after a label: the current colour ringed in brand
// red (3 px), the others with a thin white ring; a tap picks that colour.
class ColorSwatchRow : public QWidget
{
    Q_OBJECT
public:
    ColorSwatchRow(const QString& label, QColor current, QList<QColor> colors, std::function<void(QColor)> onSelect,
                   QWidget* parent = nullptr);

    // Index of the current colour in the list, -1 when it is not there.
    int currentIndex() const;
    QRectF swatchRect(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TextView* m_label;
    QColor m_current;
    QList<QColor> m_colors;
    std::function<void(QColor)> m_onSelect;
};

// The hint under the audio delay: which sign to use for late and early sound.
class AudioDelayHint : public QWidget
{
    Q_OBJECT
public:
    explicit AudioDelayHint(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
