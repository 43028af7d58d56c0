#pragma once
// A comment's body behind a blur until it is tapped: the body blurred (sigma
// 7) in an amber-tinted box (radius 12, padded 12 x 8, at least 52 high)
// with an eye-off icon and "این نظر اسپویل دارد · برای دیدن بزنید" over it.
// A tap reveals the body for good.
#include "kit/controls/pressable.h"

#include <QImage>

class TextView;

class SpoilerCover : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kBlurSigma = 7;
    static constexpr int kMinHeight = 52;
    static const QString kCoverText;

    SpoilerCover(TextView* body, QWidget* parent = nullptr);

    bool isRevealed() const { return m_revealed; }
    void reveal();

    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void revealed();

public:
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TextView* m_body;
    bool m_revealed = false;
    QImage m_blurred;
    QSize m_blurredFor;
};
