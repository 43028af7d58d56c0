/*
 * Shows the controller's captcha as a row that is laid out and painted by hand, with the answer
 * field under it. The controller's changed signal drives sync(), which picks picture, spinner or
 * retry from the loading flag and the image bytes, then places the children and repaints. Both
 * buttons only start a fetch through reload(); its outcome comes back by that same signal, so a
 * click never sets the row's state itself. The field is handed the controller's own text object,
 * the one the request body is built from.
 */
#include "core/signin/captcha_box.h"
#include "core/signin/captcha_controller.h"
#include "core/base/launch.h"
#include "core/signin/sign_in_buttons.h"
#include "core/signin/sign_in_text_field.h"
#include "kit/controls/circular_progress.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Start and end follow the layout direction: right to left, the 8 pixels lie at the right edge and
// the 4 at the left.
constexpr int kStartPadding = 8;
constexpr int kEndPadding = 4;
constexpr int kSpinnerSize = 24;
constexpr qreal kSpinnerStroke = 2.5;
constexpr qreal kRefreshIconSize = 22;
constexpr qreal kPanelFill = 0.05;
constexpr qreal kPanelBorder = 0.10;
constexpr int kGap = 12;
const QString kRefreshTooltip = QStringLiteral("کد تازه");
const QString kRetryText = QStringLiteral("تصویر دریافت نشد؛ دوباره تلاش کنید");
const QString kAnswerLabel = QStringLiteral("کد امنیتی داخل تصویر");

// The button callbacks hold a QPointer, so a click after the controller is gone arrives here as
// null and does nothing.
void reload(CaptchaController* controller)
{
    if (controller)
        launchDetached(controller->loadCaptcha(), "Captcha load");
}
} // namespace

CaptchaRow::CaptchaRow(CaptchaController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller),
      m_refresh(new SignInIconButton(Icon("refresh"), kRefreshIconSize, kRefreshTooltip,
                                     [c = QPointer<CaptchaController>(controller)] { reload(c); }, this)),
      m_retry(new SignInButton(SignInButtonStyle::text, kRetryText, Icon(), 0,
                               [c = QPointer<CaptchaController>(controller)] { reload(c); }, this)),
      m_spinner(new CircularProgress(Palette::brandRed, kSpinnerStroke, kSpinnerSize, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (controller)
        connect(controller, &CaptchaController::changed, this, &CaptchaRow::sync);
    // Sets a valid face before the first signal: a controller that has not loaded yet has no image
    // and is not loading, so the row starts with the retry button.
    sync();
}

QSize CaptchaRow::sizeHint() const
{
    return QSize(320, kHeight);
}

QSize CaptchaRow::minimumSizeHint() const
{
    return QSize(160, kHeight);
}

void CaptchaRow::sync()
{
    const CaptchaController* c = m_controller;
    const bool loading = c && c->loading();
    const std::optional<QByteArray> bytes = c ? c->image() : std::nullopt;
    if (bytes) {
        // The signal can come again with the same bytes; comparing them first saves decoding the
        // picture anew.
        if (*bytes != m_pictureBytes) {
            m_pictureBytes = *bytes;
            m_picture = QImage::fromData(m_pictureBytes);
        }
    } else {
        // The bytes must go together with the picture: if they stayed, the same picture fetched
        // again would compare equal, skip the decode and leave the row without one.
        m_pictureBytes.clear();
        m_picture = QImage();
    }
    // A picture that does not decode counts as none: the retry text shows.
    if (!m_picture.isNull())
        m_shows = Shows::picture;
    else if (loading)
        m_shows = Shows::spinner;
    else
        m_shows = Shows::retry;
    m_spinner->setVisible(m_shows == Shows::spinner);
    m_retry->setVisible(m_shows == Shows::retry);
    m_refresh->setActionEnabled(!loading);
    place();
    update();
}

QRectF CaptchaRow::pictureArea() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Clamped at zero so that a very narrow row gives an empty area, not a negative width. Right
    // to left, x comes out as 4 plus the button's side, just where the refresh button ends.
    const qreal w = std::max(0, width() - kStartPadding - kEndPadding - SignInIconButton::side);
    const qreal x = rtl ? width() - kStartPadding - w : kStartPadding;
    return QRectF(x, 0, w, height());
}

void CaptchaRow::place()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int side = SignInIconButton::side;
    m_refresh->setGeometry(rtl ? kEndPadding : width() - kEndPadding - side, (height() - side) / 2, side, side);
    const QRect area = pictureArea().toAlignedRect();
    m_spinner->setGeometry(QRect(area.center() - QPoint(kSpinnerSize / 2, kSpinnerSize / 2),
                                 QSize(kSpinnerSize, kSpinnerSize)));
    // Bounded by the picture area so that a long retry text cannot spread over the refresh button.
    const QSize retry = m_retry->sizeHint().boundedTo(area.size());
    m_retry->setGeometry(QRect(QPoint(area.center().x() - retry.width() / 2, area.center().y() - retry.height() / 2),
                               retry));
}

void CaptchaRow::resizeEvent(QResizeEvent*)
{
    place();
}

void CaptchaRow::changeEvent(QEvent* event)
{
    // The children are placed by hand, so no layout mirrors them when the direction changes.
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    QWidget::changeEvent(event);
}

void CaptchaRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::field, whiteAt(kPanelFill));
    strokeRounded(p, box, Radius::field, whiteAt(kPanelBorder), Stroke::hairline);
    if (m_shows != Shows::picture)
        return;
    // The picture at its own size, made smaller only when it does not fit.
    const QRectF area = pictureArea().adjusted(0, 4, 0, -4);
    // Size in logical pixels, the unit of the area it is compared with. At the row height of 62
    // the area is 54 high, so a 200 by 80 picture with width to spare is drawn at 135 by 54.
    QSizeF size = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    // At a whole pixel: a picture shown at its own size is then copied, not resampled.
    const QRectF target(std::round(area.center().x() - size.width() / 2),
                        std::round(area.center().y() - size.height() / 2), size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

// The controller must not be null here, although the row alone accepts that: its answer field is
// taken by reference while the members are built.
CaptchaBox::CaptchaBox(CaptchaController* controller, std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), m_row(new CaptchaRow(controller, this)),
      m_answer(new SignInTextField(kAnswerLabel, Icon("shield"), &controller->answerField(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kGap);
    column->setSpacing(kGap);
    column->addWidget(m_row);
    column->addWidget(m_answer);
    m_answer->setObjectName(QStringLiteral("captcha-answer"));
    m_answer->lineEdit()->setObjectName(QStringLiteral("captcha-answer"));
    m_answer->setLeftToRight(true);
    QLineEdit* edit = m_answer->lineEdit();
    // Hints only steer an on-screen keyboard; they do not check the text, so other characters can
    // still reach the controller.
    edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_answer->setOnSubmit(std::move(onSubmit));
}
