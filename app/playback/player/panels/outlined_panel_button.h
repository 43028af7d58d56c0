#pragma once
// A full-width panel button outlined in a thin white line: an icon and a
// text, dimmed and inert while disabled.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

class OutlinedPanelButton : public Pressable
{
    Q_OBJECT
public:
    OutlinedPanelButton(const Icon& icon, const QString& text, std::function<void()> onTap, bool filled = false,
                        QWidget* parent = nullptr);

    QString text() const { return m_text.text(); }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QSize sizeHint() const override { return QSize(200, 42); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    TextBlock m_text;
    bool m_filled;
    bool m_active = true;
    std::function<void()> m_onTap;
};
