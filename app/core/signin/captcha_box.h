#pragma once
// The captcha box of the account forms: a row with the picture (or a spinner
// while it loads, or a retry button when it failed) and a refresh button,
// and under it the answer field. It follows its CaptchaController.
#include <QPointer>
#include <QWidget>
#include <functional>

class CaptchaController;
class CircularProgress;
class SignInButton;
class SignInIconButton;
class SignInTextField;

// The row: the picture area taking the free width, the refresh button at its end.
class CaptchaRow : public QWidget
{
    Q_OBJECT
public:
    explicit CaptchaRow(CaptchaController* controller, QWidget* parent = nullptr);

    enum class Shows { picture, spinner, retry };
    Shows shows() const { return m_shows; }
    SignInIconButton* refreshButton() const { return m_refresh; }
    SignInButton* retryButton() const { return m_retry; }
    // The picture as decoded (null when there is none or it is not a picture).
    const QImage& picture() const { return m_picture; }

    static constexpr int kHeight = 62;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync();
    void place();
    QRectF pictureArea() const;

    QPointer<CaptchaController> m_controller;
    SignInIconButton* m_refresh;
    SignInButton* m_retry;
    CircularProgress* m_spinner;
    QImage m_picture;
    QByteArray m_pictureBytes;
    Shows m_shows = Shows::retry;
};

class CaptchaBox : public QWidget
{
    Q_OBJECT
public:
    // `onSubmit` is run by the Enter key in the answer field.
    CaptchaBox(CaptchaController* controller, std::function<void()> onSubmit, QWidget* parent = nullptr);

    CaptchaRow* row() const { return m_row; }
    SignInTextField* answerField() const { return m_answer; }

private:
    CaptchaRow* m_row;
    SignInTextField* m_answer;
};
