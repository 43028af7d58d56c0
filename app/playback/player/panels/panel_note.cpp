#include "playback/player/panels/panel_note.h"

#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QVBoxLayout>

PanelNote::PanelNote(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelNote"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_text = new TextView(text, textStyle(13, 400, Palette::textMuted), this);
    box->addWidget(m_text);
}

QString PanelNote::text() const
{
    return m_text->text();
}

void PanelNote::setText(const QString& text)
{
    m_text->setText(text);
}
