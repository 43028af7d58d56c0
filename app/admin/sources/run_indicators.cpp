/*
 * Paints both indicators by hand from the widget's current size. The bar's clock repeats from
 * construction and its ticks request a repaint, so paintEvent derives the bars from the clock's
 * value and stores no position. The box leaves its text to a child TextView and paints just the
 * tinted frame behind it.
 */
#include "admin/sources/run_indicators.h"

#include "admin/kit/admin_accessible.h"
#include "kit/controls/linear_progress.h"
#include "kit/motion/animation.h"
#include "kit/text/text_view.h"
#include "kit/tokens/run_tokens.h"
#include "kit/tokens/type_styles.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qreal kBoxRadius = 10;
constexpr int kBoxPadding = 10;
constexpr qreal kMonoSize = 12;
constexpr qreal kMonoLineHeight = 1.5;
} // namespace

RunProgressBar::RunProgressBar(const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_clock(new AnimationClock(this, LinearProgress::kCycleMs))
{
    // Clicks and hover pass through to whatever lies under the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleNameAndRole(this, QStringLiteral("در حال اجرا"), QAccessible::ProgressBar);
    setFixedHeight(int(std::ceil(kHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    m_clock->repeat();
}

QSize RunProgressBar::sizeHint() const { return {100, int(std::ceil(kHeight))}; }

void RunProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, width(), kHeight);
    QPainterPath clip;
    // A radius of 4 is more than half the height, so Qt reduces it to 2 and the ends become half
    // circles; the clip keeps the moving bars inside that shape.
    clip.addRoundedRect(track, kHeight, kHeight);
    p.setClipPath(clip);
    p.fillRect(track, withAlpha(m_color, 0.12));
    const qreal w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal t = m_clock->value();
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    for (const auto& [from, to] : {LinearProgress::firstBar(t), LinearProgress::secondBar(t)}) {
        if (to <= from)
            continue;
        // Fractions of the width, mirrored for right to left: with w = 100, from = 0.2 and to =
        // 0.5 the 30-wide bar starts at 20, or at 50 when mirrored.
        const qreal x0 = rtl ? w - to * w : from * w;
        p.drawRoundedRect(QRectF(x0, 0, (to - from) * w, kHeight), kHeight / 2, kHeight / 2);
    }
}

RunErrorBox::RunErrorBox(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("RunErrorBox"));
    setAccessibleNameAndRole(this, text, QAccessible::StaticText);
    TextStyle style = textStyle(kMonoSize, 400, RunColours::errorText).withHeight(kMonoLineHeight);
    style.family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    auto* view = new TextView(text, style);
    view->setMaxLines(kMaxLines);
    // Fixed, so the text doesn't follow the layout direction of a Persian page.
    view->setDirection(Qt::LeftToRight);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    box->addWidget(view);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RunErrorBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so a one-pixel outline isn't cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlpha(Palette::danger, 0.25), Stroke::hairline));
    p.setBrush(withAlpha(Palette::danger, 0.08));
    p.drawRoundedRect(r, kBoxRadius, kBoxRadius);
}
