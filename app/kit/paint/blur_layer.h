#pragma once
// Frosted glass: blurs whatever is painted behind its box with a Gaussian of
// `sigma` and shows its content over it.
#include <QWidget>

class BlurLayer : public QWidget
{
    Q_OBJECT
public:
    explicit BlurLayer(qreal sigma = 24, QWidget* child = nullptr, QWidget* parent = nullptr);

    void setSigma(qreal sigma);
    qreal sigma() const { return m_sigma; }
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_sigma;
    QWidget* m_child = nullptr;
};
