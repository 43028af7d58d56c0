#pragma once
// Scroll views that let what lies behind them show through (the page
// backdrop, a card's surface): no frame, and neither the area, its viewport
// nor its content fills a background. A scroll area is no Tab stop (a click
// still gives it the scrolling keys). Every scroll view of the client is
// built through here.
class QAbstractScrollArea;
class QScrollArea;
class QWidget;

// A new scroll area made see-through, resizing its content to its width, with
// no horizontal scroll bar.
QScrollArea* transparentScrollArea(QWidget* parent = nullptr);

// Makes an existing scroll view (a scroll area, a text edit) see-through.
void makeScrollViewTransparent(QAbstractScrollArea* area);

// Puts `content` into `area`. QScrollArea::setWidget turns the content's
// background fill on; this turns it off again.
void setTransparentScrollContent(QScrollArea* area, QWidget* content);
