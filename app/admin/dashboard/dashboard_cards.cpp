#include "admin/dashboard/dashboard_cards.h"

#include "core/base/digits.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QColor kMuted(0x7C, 0x7C, 0x88);
const QColor kSecondary(0xB3, 0xB3, 0xBD);
const QColor kTeal(0x2D, 0xD4, 0xBF);

// The stadium badge of a section card.
class CountPill : public QWidget
{
public:
    CountPill(const QString& text, bool urgent) : m_text(text), m_urgent(urgent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 2, 8, 2);
        auto* label = new TextView(text, textStyle(11.5, 800, urgent ? Palette::white : kSecondary));
        row->addWidget(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(m_urgent ? Palette::brandRed : whiteAt(0.08));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    QString m_text;
    bool m_urgent;
};
} // namespace

QString sharePercentText(double share)
{
    return formatPersianDigits(qint64(std::llround(100 * share))) + QStringLiteral("٪");
}

SectionCard::SectionCard(const SectionCardSpec& spec, const std::optional<Json>& stats, std::function<void()> onOpen,
                         bool compact, QWidget* parent)
    : QWidget(parent), m_badge(sectionBadge(spec, stats)), m_title(spec.title)
{
    setObjectName(QStringLiteral("SectionCard"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 10 : 12);
    row->addWidget(new IconBadge(spec.icon, spec.colour, compact ? 36 : 44), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new TextView(spec.title, textStyle(compact ? 14 : 15, 800));
    title->setMaxLines(1);
    auto* subtitle = new TextView(spec.subtitle, textStyle(compact ? 11.5 : 12.5, 400, kMuted));
    subtitle->setMaxLines(1);
    column->addWidget(title);
    column->addWidget(subtitle);
    row->addLayout(column, 1);
    if (m_badge.shown)
        row->addWidget(new CountPill(badgeText(), m_badge.urgent), 0, Qt::AlignVCenter);
    row->addWidget(new IconView(Icon("arrow_forward_ios"), 14, kMuted), 0, Qt::AlignVCenter);

    const int pad = compact ? 10 : 16;
    auto* card = new HoverCard(content, std::move(onOpen), QMargins(pad, pad, pad, pad), compact ? 14 : 18);
    card->setAccentColor(spec.colour);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(card);
}

QString SectionCard::badgeText() const { return m_badge.shown ? formatPersianDigits(m_badge.value) : QString(); }

class ShareBar::Grow
{
public:
    explicit Grow(QWidget* owner) : value(owner, 0.0, [owner] { owner->update(); }) {}
    Animated<double> value;
};

ShareBar::ShareBar(double fraction, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_fraction(std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0)), m_colour(colour),
      m_grow(new Grow(this))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_grow->value.animateTo(m_fraction, kGrowMs, Motion::emphasizedDecelerate());
}

void ShareBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(whiteAt(0.06));
    p.drawRoundedRect(track, 3, 3);
    const qreal w = track.width() * m_grow->value.value();
    if (w <= 0)
        return;
    QRectF bar(0, 0, w, track.height());
    if (layoutDirection() == Qt::RightToLeft)
        bar.moveRight(track.right());
    QLinearGradient g(bar.topLeft(), bar.topRight());
    const QColor light = lerpColor(m_colour, Palette::white, 0.25);
    g.setColorAt(0, layoutDirection() == Qt::RightToLeft ? light : m_colour);
    g.setColorAt(1, layoutDirection() == Qt::RightToLeft ? m_colour : light);
    p.setBrush(g);
    p.drawRoundedRect(bar, 3, 3);
}

SourceShareCard::SourceShareCard(const SourceShare& share, QWidget* parent) : QWidget(parent), m_share(share)
{
    const QColor nameColour = colorForText(share.name);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(new IconBadge(Icon("public"), nameColour, 38));
    head->addSpacing(12);
    auto* name = new TextView(isolateText(share.name), textStyle(15, 800));
    name->setMaxLines(1);
    head->addWidget(name, 1);
    head->addSpacing(8);
    head->addWidget(new StatusChip(share.health, share.healthTone));
    column->addLayout(head);

    auto addShare = [&](double count, const QString& unit, double fraction, const QColor& colour) {
        column->addSpacing(12);
        auto* line = new QHBoxLayout;
        line->addWidget(new TextView(formatPersianDigits(qint64(std::llround(count))) + unit,
                                     textStyle(12.5, 600, kSecondary)), 1);
        line->addWidget(new TextView(sharePercentText(fraction), textStyle(12, 400, kMuted)));
        column->addLayout(line);
        column->addSpacing(6);
        column->addWidget(new ShareBar(fraction, colour));
    };
    addShare(share.titles, QStringLiteral(" عنوان"), share.titleShare, nameColour);
    addShare(share.links, QStringLiteral(" لینک"), share.linkShare, kTeal);

    if (!share.lastSuccess.isEmpty()) {
        column->addSpacing(12);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new IconView(Icon("schedule"), 14, kMuted));
        line->addWidget(new TextView(QStringLiteral("آخرین موفقیت: ") + share.lastSuccess, textStyle(12, 400, kMuted)),
                        1);
        column->addLayout(line);
    }

    auto* panel = new SurfacePanel(content, QMargins(16, 16, 16, 16), 18);
    if (share.healthTone == Tone::danger)
        panel->setBorderColor(withAlpha(Palette::danger, 0.4));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(panel);
}
