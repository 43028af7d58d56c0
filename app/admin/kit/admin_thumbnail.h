#pragma once
// A record's picture in a fixed box with rounded corners, covering it, asked
// for twice its width, with a placeholder coloured by a seed text and labelled
// with its initials (as many as the box holds whole: two from 48 px, else one).
#include <QWidget>

class AppNetworkImage;

// The first letter of each of the first `count` words of `seed`, kept apart
// (a Persian initial does not join the next one); "" for a seed without letters.
QString thumbnailInitials(const QString& seed, int count);

class AdminThumbnail : public QWidget
{
    Q_OBJECT
public:
    AdminThumbnail(const QString& url, int width, int height, qreal radius, const QString& seed,
                   QWidget* parent = nullptr);
    AppNetworkImage* image() const { return m_image; }
    static int initialsFor(int width) { return width >= 48 ? 2 : 1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNetworkImage* m_image;
    qreal m_radius;
};
