#pragma once
// The six-box field in which a user types a one-time code. One transparent
// line edit over the boxes takes all typing and pasting; the boxes show its
// characters, the active one (where the next digit goes) in brand red with a
// glow and, while empty, a caret bar. It always runs left to right.
#include "kit/motion/animation.h"
#include <QString>

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class TextController;

// The code field's input rule: Persian and Arabic-Indic digits made ASCII,
// everything but ASCII digits removed, at most the first six kept.
QString otpDigitsFormatter(const QString& text);
constexpr int kOtpMaxDigits = 6;

// Boxes of the code field for the width available to it.
struct OtpBoxLayout
{
    qreal side = 0;     // min((width - gaps) / count, 54)
    qreal height = 0;   // 1.18 x side
    qreal gap = 8;
    int count = 6;
    qreal rowWidth() const { return count * side + (count - 1) * gap; }
};
OtpBoxLayout otpBoxLayout(qreal availableWidth, int count = kOtpMaxDigits);

class OtpCodeField : public QWidget
{
    Q_OBJECT
public:
    OtpCodeField(TextController* controller, std::function<void()> onSubmit, int boxCount = kOtpMaxDigits,
                 QWidget* parent = nullptr);
    ~OtpCodeField() override;

    QLineEdit* input() const { return m_input; }
    int boxCount() const { return m_count; }
    // The box where the next digit goes while the field has focus (the last
    // one when all are filled); -1 without focus.
    int activeBox() const;
    // What box i shows: its digit, or "" (the caret of an active empty box aside).
    QString boxText(int index) const;
    // The boxes' places inside the field.
    QRectF boxRect(int index) const;
    OtpBoxLayout boxLayout() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Durations, shortened by tests.
    void setBoxAnimationMs(int ms) { m_animationMs = ms; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box;
    void refresh(bool animate);
    void placeInput();

    QLineEdit* m_input;
    int m_count;
    std::function<void()> m_onSubmit;
    std::vector<std::unique_ptr<Box>> m_boxes;
    bool m_focusedOnce = false;
    int m_animationMs = Motion::quickFadeMs;
};
