#pragma once
// Names in rows that run right to left. A view's text lines up at the start
// of its own direction, so a Latin name ("Reza K.") would sit at the far
// left of a right-to-left row, away from its avatar or icon.
class QString;
class TextView;

// Lines the view's text up at the start of the view's direction (the row's
// start), whatever the text's own direction.
void alignToRowStart(TextView* view);

// Shows a name (a person's, a title's, a list's) beside its avatar or icon:
// isolated (U+2068 … U+2069), drawn in its own direction, at the row's start.
void showName(TextView* view, const QString& name);
