/*
 * Lays out a fixed header over a scrolling column that panels fill from top to bottom. The column
 * ends in a stretch item that takes the spare height and keeps the children at the top, so
 * additions go in just before it.
 */
#include "playback/player/panels/panel_frame.h"

#include "kit/controls/icon_label_button.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

PanelFrame::PanelFrame(const QString& title, std::function<void()> onClose, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelFrame"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 16, 20, 0);
    box->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new TextView(title, textStyle(20, 800), this);
    m_title->setMaxLines(1);
    header->addWidget(m_title, 1);
    m_close = new IconLabelButton(Icon("close"), std::move(onClose), 36, QStringLiteral("بستن (Esc)"), this);
    m_close->setAccessibleName(QStringLiteral("بستن"));
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    box->addLayout(header);
    m_scroll = transparentScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(4);
    m_list->addStretch(1);
    setTransparentScrollContent(m_scroll, content);
    box->addWidget(m_scroll, 1);
}

// With two children the count is 3, stretch included, and the new one goes in at index 2. Code
// that uses list() directly has to leave the stretch last too.
void PanelFrame::addChild(QWidget* child)
{
    m_list->insertWidget(m_list->count() - 1, child);
}

// Adds a bare layout item with no widget to hide or delete later; EpisodesPanel, which removes its
// gaps again, adds fixed-height widgets instead.
void PanelFrame::addSpacing(int px)
{
    m_list->insertSpacing(m_list->count() - 1, px);
}

QString PanelFrame::title() const
{
    return m_title->text();
}

PanelSectionLabel::PanelSectionLabel(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    // Between two widgets the list's own spacing of 4 comes on top, giving 22 above and 12 below.
    box->setContentsMargins(0, 18, 0, 8);
    m_text = new TextView(text, textStyle(12, 700, Palette::textMuted), this);
    box->addWidget(m_text);
}

QString PanelSectionLabel::text() const
{
    return m_text->text();
}
