#pragma once
// A page's large headline with an optional subtitle (at most two lines); a
// new subtitle cross-fades over the old one.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QWidget>

class TextView;

class PageHeadline : public QWidget
{
    Q_OBJECT
public:
    explicit PageHeadline(const QString& title = QString(), const TextStyle& style = TextStyle(),
                          const QString& subtitle = QString(), bool showTitle = true, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setStyle(const TextStyle& style);
    void setSubtitle(const QString& subtitle);
    void setShowTitle(bool show);

    int fadeDurationMs = Motion::hoverMs;

private:
    class Subtitle;
    void relayout();
    TextView* m_title;
    Subtitle* m_subtitle;
    bool m_showTitle;
};
