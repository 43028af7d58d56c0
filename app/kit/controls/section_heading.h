#pragma once
// A section's heading: an optional brand-red icon, the title with an optional
// subtitle under it, and an optional trailing view.
#include "kit/paint/icon.h"

#include <QMargins>
#include <QWidget>

class IconView;
class TextView;

class SectionHeading : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHeading(const QString& title = QString(), const QString& subtitle = QString(),
                            const Icon& icon = Icon(), QWidget* trailing = nullptr,
                            const QMargins& padding = QMargins(), QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setIcon(const Icon& icon);
    // Owned; replaces the previous one.
    void setTrailing(QWidget* trailing);

private:
    IconView* m_icon;
    TextView* m_title;
    TextView* m_subtitle;
    QWidget* m_trailing = nullptr;
};
