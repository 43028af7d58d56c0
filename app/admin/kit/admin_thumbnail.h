#pragma once
// A record's picture in a fixed box with rounded corners, covering it, asked
// for twice its width, with a placeholder coloured and labelled by a seed text.
#include <QWidget>

class AppNetworkImage;

class AdminThumbnail : public QWidget
{
    Q_OBJECT
public:
    AdminThumbnail(const QString& url, int width, int height, qreal radius, const QString& seed,
                   QWidget* parent = nullptr);
    AppNetworkImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNetworkImage* m_image;
    qreal m_radius;
};
