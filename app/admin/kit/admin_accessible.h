#pragma once
// What assistive technology reads of the panel's painted views. Controls
// that react (derived from Pressable) are buttons named by their Persian
// label; views that only show something (a fact, a status, a figure, a
// picture, a progress bar) get a name and the role given here.
#include <QAccessible>
#include <QString>

class QWidget;

// The text as it is read: without the direction isolates and marks that only
// shape its layout (U+2066 to U+2069, U+200E, U+200F).
QString accessibleText(const QString& text);

// Names `view` with `name` (read as accessibleText) and gives it `role`.
void setAccessibleNameAndRole(QWidget* view, const QString& name, QAccessible::Role role);
