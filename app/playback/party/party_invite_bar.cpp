/*
 * Two strips that stand under the room's header, one offering the invite code and one telling that
 * the party has ended. Both receive their actions as callbacks when built and their text later
 * through a setter that skips unchanged values. Each paints its own rounded box behind the row,
 * inset from the widget's edges, so the layout margins have to be larger than that inset.
 */
#include "playback/party/party_invite_bar.h"

#include "kit/controls/busy_push_button.h"
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/style/app_theme.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr qreal kRadius = 14;
constexpr int kMargin = 12;
constexpr int kButtonHeight = 36;
} // namespace

PartyInviteBar::PartyInviteBar(std::function<void()> copyLink, std::function<void()> invite, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PartyInviteBar"));
    auto* row = new QHBoxLayout(this);
    // The box is painted kMargin in from the sides, so these 16 pixels leave the content 4 pixels
    // inside it.
    row->setContentsMargins(kMargin + 4, 8, kMargin + 4, 8);
    row->setSpacing(Spacing::m);
    row->addWidget(new TextView(QStringLiteral("کد"), textStyle(12, 600, Palette::textSecondary)), 0,
                   Qt::AlignVCenter);

    m_codeButton = new Pressable;
    m_codeButton->setObjectName(QStringLiteral("PartyCodeButton"));
    m_codeButton->setToolTip(plainToolTip(QStringLiteral("کپی لینک دعوت")));
    m_codeButton->setAccessibleName(QStringLiteral("کپی لینک دعوت"));
    m_codeButton->setRingRadius(Radius::control);
    auto* inner = new QWidget;
    auto* codeRow = new QHBoxLayout(inner);
    codeRow->setContentsMargins(6, 4, 6, 4);
    codeRow->setSpacing(Spacing::s);
    m_code = new TextView(QString(), textStyle(16, 800, Palette::textPrimary));
    m_code->setDirection(Qt::LeftToRight);
    m_code->setMaxLines(1);
    // The code, the icon and their holder let mouse events through, so that a click on them
    // reaches the Pressable around them.
    m_code->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* copy = new IconView(Icon("content_copy"), 16, Palette::textSecondary);
    copy->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Left to right whatever the page: the code reads as typed, the icon after it.
    inner->setLayoutDirection(Qt::LeftToRight);
    codeRow->addWidget(m_code);
    codeRow->addWidget(copy);
    inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_codeButton->setChild(inner);
    // The tap hands over no code: what gets copied is up to the callback, and the spaced text on
    // screen plays no part in it.
    m_codeButton->setOnTap(std::move(copyLink));
    row->addWidget(m_codeButton, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_invite = new BusyPushButton(Icon("person_add"), QStringLiteral("دعوت"), ButtonVariant::outlined);
    m_invite->setObjectName(QStringLiteral("PartyInviteButton"));
    m_invite->setFixedHeight(kButtonHeight);
    // The callback moves into the closure, which lives as long as the connection. It may be empty,
    // in which case a click does nothing.
    connect(m_invite, &QPushButton::clicked, this, [invite = std::move(invite)] {
        if (invite)
            invite();
    });
    row->addWidget(m_invite, 0, Qt::AlignVCenter);
}

QPushButton* PartyInviteBar::inviteButton() const
{
    return m_invite;
}

// For "ab2" the label gets A, B and 2 with a hair space in both gaps, five characters in total. An
// empty code gives an empty label.
void PartyInviteBar::setCode(const QString& code)
{
    // Upper case, letter-spaced by a hair space between the characters.
    const QString upper = code.toUpper();
    QString spaced;
    for (int i = 0; i < upper.size(); ++i) {
        if (i > 0)
            spaced += QChar(0x200A);
        spaced += upper[i];
    }
    if (m_code->text() != spaced)
        m_code->setText(spaced);
}

// Takes the hair spaces out again, so callers can compare the result with a plain code. The
// letters stay upper case, whatever case setCode was given.
QString PartyInviteBar::shownCode() const
{
    QString code = m_code->text();
    code.remove(QChar(0x200A));
    return code;
}

void PartyInviteBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMargin, 2, -kMargin, -2);
    fillRounded(p, box, kRadius, whiteAt(0.05));
}

PartyEndedBanner::PartyEndedBanner(std::function<void()> close, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PartyEndedBanner"));
    auto* row = new QHBoxLayout(this);
    // Measured from the painted box, the content starts 12 pixels in on the left and ends 6 pixels
    // in on the right.
    row->setContentsMargins(kMargin + 12, 10, kMargin + 6, 10);
    row->setSpacing(Spacing::l);
    row->addWidget(new IconView(Icon("info_outline"), 20, Palette::gold), 0, Qt::AlignVCenter);
    m_text = new TextView(QString(), textStyle(13, 500, Palette::textPrimary));
    // The message takes the stretch, which pushes the close button to the far end of the row.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_close = new QPushButton(QStringLiteral("بستن"));
    m_close->setObjectName(QStringLiteral("PartyEndedClose"));
    setButtonVariant(m_close, ButtonVariant::text);
    connect(m_close, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}

void PartyEndedBanner::setMessage(const QString& message)
{
    // Setting an equal text again is skipped, so callers may repeat the message on each refresh.
    if (m_text->text() != message)
        m_text->setText(message);
}

QString PartyEndedBanner::message() const
{
    return m_text->text();
}

void PartyEndedBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMargin, 2, -kMargin, -2);
    fillRounded(p, box, kRadius, withAlpha(Palette::gold, 0.12));
    strokeRounded(p, box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, withAlpha(Palette::gold, 0.3));
}
