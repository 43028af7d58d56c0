#pragma once
// Said in place of the play button of a title without links.
#include <QWidget>

class NoPlayLinkNotice : public QWidget
{
    Q_OBJECT
public:
    static const QString kText;
    explicit NoPlayLinkNotice(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
