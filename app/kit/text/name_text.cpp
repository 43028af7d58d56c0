/*
 * A name's letters decide its direction, while the view's layout decides which side it lines up
 * on.
 */
#include "kit/text/name_text.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"

void alignToRowStart(TextView* view)
{
    view->setAlign(startAlignFor(view->layoutDirection()));
}

void showName(TextView* view, const QString& name)
{
    view->setDirection(name.trimmed().isEmpty() ? std::nullopt : std::optional(textDirectionOf(name)));
    alignToRowStart(view);
    // An empty name stays empty; isolate marks would give it characters.
    view->setText(name.isEmpty() ? name : isolateText(name));
}
