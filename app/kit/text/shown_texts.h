#pragma once
// The words a view shows, readable without its pixels (the gallery's
// --texts, tests). Text views and labels are read as they are; a view that
// paints its own words publishes them with setShownTexts whenever they change,
// or they are noted as the kit paints them while a recording runs.
#include <QStringList>

class QPainter;
class QWidget;

// The texts `view` paints itself, in its own reading order.
void setShownTexts(QWidget* view, const QStringList& texts);
// While a recording runs, every text the kit's painting helpers draw is noted
// for the widget being painted; ownShownTexts gives them for a widget that
// publishes none. Starting a recording forgets what an earlier one noted.
void startRecordingPaintedTexts();
void stopRecordingPaintedTexts();
// Called by the kit wherever it draws words (a no-op unless recording).
void notePaintedText(const QPainter& painter, const QString& text);

// What `view` alone shows: a TextView's or a label's text, the published
// texts, or else the texts noted as it painted them.
QStringList ownShownTexts(const QWidget* view);

// Every text shown by `root` and the widgets inside it that are visible and
// not clipped away, in reading order: lines from top to bottom (views whose
// boxes overlap vertically share a line), and along a line in the
// application's direction. Empty texts are left out, and so are texts
// covered by a view stacked above them (a sheet over the page; a dimming
// barrier covers nothing).
QStringList shownTextsInReadingOrder(const QWidget* root);
