/*
 * Builds the column shown before a party exists, a headline, icon rows and one button, and runs
 * the start action its owner hands in. A click launches runStart(), which raises m_busy, awaits
 * the action and lowers m_busy again. The button's label, glyph and busy look are all set in
 * refresh() from m_signedIn and m_busy, so code that changes either flag has to call it
 * afterwards.
 */
#include "playback/party/party_start_panel.h"

#include "core/base/launch.h"
#include "kit/controls/busy_push_button.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qreal kDisc = 36;
constexpr qreal kIcon = 19;

// A tinted round icon.
class TintedDisc : public QWidget
{
public:
    TintedDisc(const Icon& icon, QWidget* parent = nullptr) : QWidget(parent), m_icon(icon)
    {
        // A fixed size keeps the disc round: paintEvent draws an ellipse into the whole widget
        // rect, which would stretch with the row otherwise.
        setFixedSize(int(kDisc), int(kDisc));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::brandRed, 0.14));
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, QRectF(rect()), m_icon, kIcon, Palette::brandRedLight, layoutDirection());
    }

private:
    Icon m_icon;
};
} // namespace

PartyStartPanel::PartyStartPanel(bool signedIn, std::function<QCoro::Task<>()> start, QWidget* parent)
    : QWidget(parent), m_signedIn(signedIn), m_start(std::move(start))
{
    setObjectName(QStringLiteral("PartyStartPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(0);
    column->addWidget(new TextView(QStringLiteral("با دوستانت هم‌زمان تماشا کن"), textStyle(17, 800)));
    column->addSpacing(Spacing::block);
    const std::pair<const char*, QString> lines[] = {
        {"link", QStringLiteral("یک لینک بفرست؛ دوستانت همین قسمت را با تو می‌بینند.")},
        {"sync", QStringLiteral("پخش، توقف، جلو و عقب و زبان صدا برای همه یکی است.")},
        {"chat", QStringLiteral("کنار تصویر با هم گپ بزنید.")},
    };
    for (const auto& [icon, text] : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Spacing::xl);
        row->addWidget(new TintedDisc(Icon(icon)), 0, Qt::AlignVCenter);
        auto* label = new TextView(text, TypeScale::bodyMedium().withColor(Palette::textSecondary));
        // Only the label has a stretch factor, so it takes the width the disc leaves.
        row->addWidget(label, 1, Qt::AlignVCenter);
        column->addLayout(row);
        column->addSpacing(Spacing::xxl);
    }
    column->addSpacing(Spacing::m);
    // The empty label is filled by refresh() at the end of the constructor.
    m_button = new BusyPushButton(Icon("celebration"), QString());
    m_button->setObjectName(QStringLiteral("PartyStartButton"));
    m_button->setFixedHeight(kButtonHeight);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A clicked handler cannot await, so the coroutine is launched detached from it.
    connect(m_button, &QPushButton::clicked, this, [this] { launchDetached(runStart(), "Start a watch party"); });
    column->addWidget(m_button);
    column->addStretch(1);
    refresh();
}

void PartyStartPanel::setSignedIn(bool signedIn)
{
    // An unchanged value returns early, so repeated calls with the same account state leave the
    // button alone.
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    refresh();
}

void PartyStartPanel::refresh()
{
    // The icon goes with the label: a new button face for each.
    m_button->setText(m_signedIn ? QStringLiteral("شروع دورهمی") : QStringLiteral("ورود به حساب برای دورهمی"));
    m_button->setGlyph(m_signedIn ? Icon("celebration") : loginIcon());
    m_button->setBusy(m_busy);
}

QCoro::Task<> PartyStartPanel::runStart()
{
    // A second call while the first still awaits ends here, so the action never runs twice at once
    // from this panel. Without an action the button does not turn busy at all.
    if (m_busy || !m_start)
        co_return;
    // The panel can be destroyed while the action is awaited; after the co_await its members are
    // reached only through this pointer.
    QPointer<PartyStartPanel> self(this);
    m_busy = true;
    refresh();
    std::exception_ptr failure;
    try {
        co_await m_start();
    } catch (...) {
        // The error is held back, not passed on at once, so that the busy state is cleared on the
        // failure path too.
        failure = std::current_exception();
    }
    if (self) {
        self->m_busy = false;
        self->refresh();
    }
    if (failure)
        std::rethrow_exception(failure);
}
