#pragma once
// A stand-in for a screen that is still being built: a pushed page that says so.
#include "kit/media/page_scaffold.h"

#include <QString>

// The text every stand-in page shows under its title.
extern const QString kComingSoonText;

// A pushed page in the page frame (back button, title) with the line that
// the section is coming soon.
class PlaceholderPage : public PageScaffold
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, qreal maxContentWidth = 860, QWidget* parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};

// Pushes a PlaceholderPage with the fade-scale transition.
void pushPlaceholder(QWidget* context, const QString& title);
