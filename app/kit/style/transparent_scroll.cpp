#include "kit/style/transparent_scroll.h"

#include <QPalette>
#include <QScrollArea>

void makeScrollViewTransparent(QAbstractScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (qobject_cast<QScrollArea*>(area)) {
        // Not a Tab stop of its own (it shows no focus); a click still gives
        // it the keys that scroll it.
        area->setFocusPolicy(Qt::ClickFocus);
    } else {
        // Text edits paint their page in the base colour themselves.
        QPalette clear = area->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        area->setPalette(clear);
    }
}

QScrollArea* transparentScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    makeScrollViewTransparent(area);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

void setTransparentScrollContent(QScrollArea* area, QWidget* content)
{
    area->setWidget(content);
    if (content)
        content->setAutoFillBackground(false);
}
