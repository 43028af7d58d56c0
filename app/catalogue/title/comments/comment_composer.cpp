/*
 * Lets the user write a comment or a reply, sends it and shows the outcome. Text changes, focus
 * changes and the stages of a send all lead to restyle, which derives the state of the controls
 * from m_sending, m_error, m_spoiler and the field. submitComment is the one path for sending and
 * guards against a second run. The focus glow lies outside the composer's own rectangle, so an
 * event filter on an ancestor paints it, while placeGlow tracks which area of that ancestor needs
 * repainting.
 */
#include "catalogue/title/comments/comment_composer.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/gradient_pill_button.h"
#include "kit/controls/notice_box.h"
#include "kit/controls/search_field.h"
#include "kit/forms/send_on_control_enter.h"
#include "kit/layers/snack_bar.h"
#include "kit/media/avatar_ring.h"
#include "kit/paint/blur.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/tokens/type_styles.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 18;
constexpr int kPadding = 12;
constexpr int kGap = 10;
constexpr qreal kFontSize = 14.5;
constexpr qreal kLineHeight = 1.7;
constexpr qreal kGlowAlpha = 0.14;
constexpr qreal kGlowBlur = 20;
constexpr int kKeepInViewMargin = 24;

// The widget that paints what reaches past the composer: the content of
// the scroll view it is in, else its window.
QWidget* glowHostFor(QWidget* composer)
{
    // A scroll view nests as area, viewport, content, so a widget is the content when its parent
    // is the viewport of its grandparent. The nearest such content wins over the window. The
    // result is null only for a composer without a parent.
    for (QWidget* w = composer->parentWidget(); w; w = w->parentWidget()) {
        QWidget* up = w->parentWidget();
        if (up && qobject_cast<QAbstractScrollArea*>(up->parentWidget())
            && static_cast<QAbstractScrollArea*>(up->parentWidget())->viewport() == up)
            return w;
        if (w->isWindow())
            return w;
    }
    return nullptr;
}
} // namespace

CommentComposer::CommentComposer(CommentSubmit onSubmit, std::function<void()> onPosted,
                                 std::optional<QString> replyTo, std::function<void()> onCancel, bool autofocus,
                                 QWidget* parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmit))
    , m_onPosted(std::move(onPosted))
    , m_replyTo(std::move(replyTo))
    , m_autofocus(autofocus)
    , m_focus(this, 0.0, [this] {
        update();
        placeGlow();
    })
{
    setObjectName(QStringLiteral("CommentComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(kGap);
    m_avatar = new UserAvatar(QString(), m_replyTo ? 30 : 40, false, std::nullopt, this);
    // The avatar is the signed-in user's, now and after every change of the account.
    if (AppState* state = appStateOf(parent)) {
        // The lambda reads the state through a QPointer, so a destroyed state leads to the empty
        // user and not to a dangling pointer.
        const QPointer<AppState> guard(state);
        const auto showUser = [this, guard] {
            if (guard && guard->session().currentUser())
                m_avatar->setUser(guard->session().currentUser()->userDisplayName(), guard->session().currentUser()->userAvatarUrl());
            else
                m_avatar->setUser(QString());
        };
        showUser();
        // With the avatar as the context object, the connection ends when the avatar is destroyed.
        connect(state, &AppState::accountChanged, m_avatar, showUser);
    }
    row->addWidget(m_avatar, 0, Qt::AlignTop);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("CommentField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(appFont(kFontSize));
    m_field->setPlaceholderText(hintText());
    // Tab moves on to the next control instead of inserting a tab character.
    m_field->setTabChangesFocus(true);
    sendOnControlEnter(m_field, [this] { launchSubmit(); });
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->viewport()->setAutoFillBackground(false);
    QPalette colours = m_field->palette();
    // The composer paints the rounded background itself; a transparent base lets it show through
    // the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::textPrimary);
    colours.setColor(QPalette::PlaceholderText, Palette::textMuted);
    m_field->setPalette(colours);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    column->addLayout(row);

    // The column has no spacing, so the gap above the banner is a widget of its own. It is hidden
    // along with the banner and then takes no room.
    m_errorGap = new QWidget(this);
    m_errorGap->setFixedHeight(kGap);
    column->addWidget(m_errorGap);
    m_banner = new ErrorBanner(QString(), this);
    column->addWidget(m_banner);

    m_expanded = new QWidget(this);
    auto* expanded = new QVBoxLayout(m_expanded);
    expanded->setContentsMargins(0, kGap, 0, 0);
    expanded->setSpacing(kGap);
    auto* divider = new QWidget(m_expanded);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, whiteAt(0.07));
    divider->setPalette(pal);
    expanded->addWidget(divider);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    m_spoilerChip = new ChipButton(Icon("visibility_off_outlined"), QStringLiteral("حاوی اسپویل"), [this] {
        m_spoiler = !m_spoiler;
        restyle();
    }, m_expanded);
    m_spoilerChip->setTint(Palette::warning);
    actions->addWidget(m_spoilerChip);
    actions->addStretch(1);
    // Without a cancel callback there is no cancel chip and m_cancel stays null; restyle checks
    // for that.
    if (onCancel) {
        m_cancel = new ChipButton(Icon(), QStringLiteral("انصراف"), std::move(onCancel), m_expanded);
        m_cancel->setMuted(true);
        actions->addWidget(m_cancel);
        actions->addSpacing(6);
    }
    m_send = new GradientPillButton(Icon("send"), QStringLiteral("ارسال"), [this] {
        launchSubmit();
    }, m_expanded);
    actions->addWidget(m_send);
    expanded->addLayout(actions);
    column->addWidget(m_expanded);

    // The field writes in the direction of what it holds, and an empty one
    // in the page's: typed Persian starts at the right with the caret there.
    const auto followText = [this] {
        const QString text = m_field->toPlainText();
        const Qt::LayoutDirection direction = text.isEmpty() ? layoutDirection() : textDirectionOf(text);
        m_field->setLayoutDirection(direction);
        QTextOption option = m_field->document()->defaultTextOption();
        // AlignAbsolute stops Qt from mirroring the side in a right-to-left layout, where a plain
        // AlignRight would mean the left edge.
        const Qt::Alignment start = Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        // Setting the option lays out the whole document again, so it is done only when the
        // direction or the side has changed, not on every keystroke.
        if (option.textDirection() != direction || option.alignment() != start) {
            option.setTextDirection(direction);
            option.setAlignment(start);
            m_field->document()->setDefaultTextOption(option);
        }
    };
    followText();
    connect(m_field, &QPlainTextEdit::textChanged, this, [this, followText] {
        followText();
        fitField();
        restyle();
    });
    fitField();
    restyle();
}

QString CommentComposer::hintText() const
{
    if (m_replyTo)
        return QStringLiteral("پاسخ به ") + isolateText(*m_replyTo) + QStringLiteral("…");
    return QStringLiteral("نظرتان درباره\u200Cی این عنوان…");
}

bool CommentComposer::isExpanded() const
{
    // The text is not trimmed here: with spaces alone the composer stays expanded, though restyle
    // keeps the send button disabled.
    return m_replyTo.has_value() || m_field->hasFocus() || !m_field->toPlainText().isEmpty();
}

void CommentComposer::fitField()
{
    // Estimates the wrapped lines of each paragraph from its unwrapped width. At a width of 300, a
    // paragraph of 650 px counts 3 and an empty one 1; the sum of 4 is limited to kMaxLines, 3. If
    // the font's own spacing is smaller, a line is 14.5 * 1.7 = 24.65 px, so three need 74 px plus
    // the document margins.
    const QFontMetricsF metrics(m_field->font());
    const qreal line = std::max(metrics.lineSpacing(), kFontSize * kLineHeight);
    int lines = 0;
    // Before the first layout the viewport may have no width; the 1 prevents a division by zero.
    const int width = std::max(1, m_field->viewport()->width());
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next()) {
        const qreal advance = metrics.horizontalAdvance(block.text());
        lines += std::max(1, int(std::ceil(advance / width)));
    }
    lines = std::clamp(lines, 1, kMaxLines);
    const int margins = int(m_field->document()->documentMargin() * 2);
    m_field->setFixedHeight(int(std::ceil(lines * line)) + margins);
}

void CommentComposer::restyle()
{
    const bool hasText = !m_field->toPlainText().trimmed().isEmpty();
    // Disabling a focused field takes its focus away, and the FocusOut event calls restyle again
    // from inside this call. The inner run sees the same m_sending, so it does not disable the
    // field a second time.
    m_field->setEnabled(!m_sending);
    m_send->setBusy(m_sending);
    // The button stays enabled while it is busy; a further tap then ends at the m_sending check in
    // submitComment.
    m_send->setEnabled(hasText || m_sending);
    m_spoilerChip->setIcon(Icon(m_spoiler ? "visibility_off" : "visibility_off_outlined"));
    m_spoilerChip->setSelected(m_spoiler);
    // An empty tap during a send keeps the flag as it was sent, so a failed send can be repeated
    // unchanged.
    m_spoilerChip->setTap(m_sending ? std::function<void()>() : std::function<void()>([this] {
        m_spoiler = !m_spoiler;
        restyle();
    }));
    if (m_cancel)
        m_cancel->setEnabled(!m_sending);
    m_banner->setText(m_error.value_or(QString()));
    m_banner->setVisible(m_error.has_value());
    m_errorGap->setVisible(m_error.has_value());
    m_expanded->setVisible(isExpanded());
    m_focus.animateTo(m_field->hasFocus() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

QRect CommentComposer::shownInHost() const
{
    // The frame as far as its parents show it (a reply composer still growing), in the host.
    if (!m_glowHost || !isVisible())
        return {};
    // Each step moves the rectangle into the parent's coordinates and cuts it to the parent's
    // bounds. A 300 x 120 composer at (10, 20) in a 320 x 90 parent becomes (10, 20, 300 x 70).
    QRect shown = rect();
    for (const QWidget* w = this; w != m_glowHost && w->parentWidget(); w = w->parentWidget())
        shown = shown.translated(w->pos()).intersected(w->parentWidget()->rect());
    return shown;
}

QRect CommentComposer::glowInHost() const
{
    const QRect shown = shownInHost();
    if (shown.isEmpty())
        return {};
    // The blur spreads past the frame on every side, so the area to repaint is larger than the
    // frame by that reach.
    const int reach = shadowExtent(kGlowBlur);
    return shown.adjusted(-reach, -reach, reach, reach);
}

void CommentComposer::placeGlow()
{
    if (!m_glowHost)
        return;
    const QRect now = m_focus.value() > 0 ? glowInHost() : QRect();
    // Returns only when there was no glow and there still is none. An unchanged rectangle with a
    // glow must be repainted, because its strength follows the animation.
    if (now == m_glowShown && now.isNull())
        return;
    // The union covers the old place as well, so a glow that moved or shrank leaves no traces
    // behind.
    m_glowHost->update(m_glowShown.united(now));
    m_glowShown = now;
}

void CommentComposer::paintGlow(QWidget* host)
{
    const qreal f = m_focus.value();
    const QRect shown = shownInHost();
    if (f <= 0 || shown.isEmpty())
        return;
    // The painter ends with this function, before the host opens its own; a widget can have only
    // one active painter at a time.
    QPainter p(host);
    const QRectF frame(shown);
    paintBoxShadow(p, frame, kRadius, withAlpha(Palette::brandRed, kGlowAlpha * f), QPointF(), kGlowBlur);
}

void CommentComposer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeGlow();
}

void CommentComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGlow();
    // Only growth from an earlier height counts, so the first layout does not scroll the page.
    // Without focus the page stays where the reader left it.
    if (event->size().height() > event->oldSize().height() && event->oldSize().height() > 0 && m_field->hasFocus())
        m_keepInView.request();
}

void CommentComposer::keepInView()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        // Takes the nearest scroll area whose content holds the composer and leaves outer ones
        // alone. The margin of 24 px is vertical only.
        if (area && area->widget() && area->widget()->isAncestorOf(this)) {
            area->ensureWidgetVisible(this, 0, kKeepInViewMargin);
            return;
        }
    }
}

void CommentComposer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The host is still visible and would keep the old glow on screen, so its last area is
    // repainted before it is forgotten.
    if (m_glowHost && !m_glowShown.isNull())
        m_glowHost->update(m_glowShown);
    m_glowShown = QRect();
}

void CommentComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The composer may have been moved to another parent since it was last shown. The old host
    // loses the filter, so the glow is painted in one host at a time.
    if (QWidget* host = glowHostFor(this); host != m_glowHost) {
        if (m_glowHost)
            m_glowHost->removeEventFilter(this);
        m_glowHost = host;
        if (host)
            host->installEventFilter(this);
    }
    fitField();
    if (m_autofocus) {
        // Cleared first, so autofocus happens on the first show only and a later one does not take
        // the focus from elsewhere.
        m_autofocus = false;
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

bool CommentComposer::eventFilter(QObject* watched, QEvent* event)
{
    // Under everything the host paints: the glow first.
    if (watched == m_glowHost && event->type() == QEvent::Paint) {
        paintGlow(m_glowHost);
        // Returning false lets the host's own paint event follow, on top of the glow.
        return false;
    }
    // Qt has already switched the focus widget when these events arrive, so hasFocus() in restyle
    // gives the new state.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    if (watched == m_field && event->type() == QEvent::Resize)
        fitField();
    return QWidget::eventFilter(watched, event);
}

void CommentComposer::launchSubmit()
{
    // The keyboard shortcut and the send button both come through here, so they share the checks
    // in submitComment.
    launchDetached(submitComment(), "Send a comment");
}

QCoro::Task<> CommentComposer::submitComment()
{
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty() || m_sending || !m_onSubmit)
        co_return;
    // The composer can be destroyed while the send is pending. After the await, self has to be
    // checked before any member is touched.
    QPointer<CommentComposer> self(this);
    m_sending = true;
    m_error.reset();
    restyle();
    // The copy lives in the coroutine's frame, so the callable and whatever it captured outlast
    // the composer until the send has finished.
    const CommentSubmit submit = m_onSubmit;
    std::optional<QString> message;
    try {
        message = co_await submit(text, m_spoiler);
    } catch (const ApiError& error) {
        if (!self)
            co_return;
        m_sending = false;
        // The text and the spoiler flag are left alone on failure, so the user can send again
        // without retyping.
        m_error = error.message();
        restyle();
        co_return;
    }
    if (!self)
        co_return;
    // Clearing the field emits textChanged and so runs restyle while m_sending is still true; the
    // call below then settles the final state.
    clearTextField(m_field);
    m_sending = false;
    m_spoiler = false;
    restyle();
    if (message)
        showAppSnackBar(this, *message, Icon("check_circle"));
    // Called last and from a local copy: the callback may destroy the composer, and nothing after
    // it uses a member.
    const std::function<void()> posted = m_onPosted;
    if (posted)
        posted();
}

void CommentComposer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel keeps a 1 px border inside the widget: at a width of 300 its
    // centre runs from 0.5 to 299.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal f = m_focus.value();
    fillRounded(p, box, kRadius, m_replyTo ? Palette::surfaceRaised : Palette::surface);
    strokeRounded(p, box, kRadius, lerpColor(whiteAt(0.07), withAlpha(Palette::brandRed, 0.6), f));
}
