#pragma once
// The two tabs of the audio and subtitle panel ("صدا", "زیرنویس") side by
// side above a thin line; the selected tab's icon is brand red in a tinted
// circle, its label bright, with a brand-red underline and a soft gradient.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

class PanelTab : public Pressable
{
    Q_OBJECT
public:
    PanelTab(const Icon& icon, const QString& label, bool selected, std::function<void()> onTap,
             QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label.text(); }
    QSize sizeHint() const override { return QSize(140, 52); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    TextBlock m_label;
    bool m_selected;
    Animated<qreal> m_on;
};

class PanelTabBar : public QWidget
{
    Q_OBJECT
public:
    PanelTabBar(bool audioSelected, std::function<void()> onAudio, std::function<void()> onSubtitles,
                QWidget* parent = nullptr);

    PanelTab* audioTab() const { return m_audio; }
    PanelTab* subtitleTab() const { return m_subtitles; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelTab* m_audio;
    PanelTab* m_subtitles;
};
