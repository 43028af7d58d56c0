/*
 * Lays out an icon and a fixed sentence in a row once, in the constructor, and paints a rounded
 * panel behind them.
 */
#include "catalogue/title/no_play_link_notice.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr qreal kRadius = 12;
constexpr int kPad = 12;
constexpr int kIconSize = 20;
} // namespace

const QString NoPlayLinkNotice::kText = QStringLiteral("هیچ لینک پخشی برای این عنوان پیدا نشد.");

NoPlayLinkNotice::NoPlayLinkNotice(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPad, kPad, kPad, kPad);
    row->setSpacing(Spacing::l);
    // Top alignment keeps the icon at the upper edge when the text is taller, and the text's
    // stretch of 1 gives it the remaining width.
    row->addWidget(new IconView(Icon("info_outline"), kIconSize, Palette::textSecondary, this), 0, Qt::AlignTop);
    auto* text = new TextView(kText, textStyle(13, 500, Palette::textSecondary), this);
    text->setAlign(TextAlign::start);
    row->addWidget(text, 1);
}

void NoPlayLinkNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Qt paints child widgets after their parent, so the panel stays behind icon and text; the
    // outline follows the fill so that it is not covered.
    fillRounded(p, QRectF(rect()), kRadius, whiteAt(0.04));
    strokeRounded(p, QRectF(rect()), kRadius, whiteAt(0.08), Stroke::hairline);
}
