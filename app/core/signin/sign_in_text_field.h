#pragma once
// The outlined text field of the account forms: a leading icon, a label that
// rests inside the box and floats onto its border once the field has focus
// or text, the theme's fill and border, and for passwords an eye button at
// the end that shows or hides the text. The typed text lives in a
// TextController, so the field can be rebuilt without losing it.
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class AnimationClock;
class QLineEdit;
class SignInIconButton;
class TextController;

class SignInTextField : public QWidget
{
    Q_OBJECT
public:
    SignInTextField(const QString& label, const Icon& icon, TextController* controller, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString label() const { return m_label.text(); }

    // The typed text runs left to right (addresses, user names, numbers);
    // otherwise it follows the page.
    void setLeftToRight(bool ltr);
    // A password field: its text is hidden unless `shown`, and an eye button
    // at the end runs `onToggle`.
    void setPassword(bool shown, std::function<void()> onToggle);
    void setPasswordShown(bool shown);
    bool isPasswordShown() const { return m_shown; }
    SignInIconButton* eyeButton() const { return m_eye; }
    // Run by the Enter key.
    void setOnSubmit(std::function<void()> onSubmit);
    // The label's float (0 resting, 1 on the border).
    qreal labelFloat() const;

    static constexpr int kHeight = 64; // the 56-high box and room above it for the floating label
    static constexpr qreal kIconSize = 20;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // What the field's own painting depends on. Behind the sign-in form the
    // poster wall moves all the time and every frame of it repaints the form,
    // so the field keeps its picture for the state it was last painted in.
    struct Look
    {
        QSize size;
        qreal ratio = 0;
        qreal labelFloat = 0;
        bool enabled = false;
        bool hovered = false;
        bool focused = false;
        bool rtl = false;
        bool operator==(const Look&) const = default;
    };
    void place();
    void updateFloat(bool animate);
    QRectF editRect() const;
    void paintLook(QPainter& p, const Look& look);

    TextBlock m_label;
    Icon m_icon;
    QLineEdit* m_edit;
    SignInIconButton* m_eye = nullptr;
    AnimationClock* m_float;
    std::function<void()> m_onSubmit;
    bool m_shown = false;
    Look m_look;
    QPixmap m_picture;
};
