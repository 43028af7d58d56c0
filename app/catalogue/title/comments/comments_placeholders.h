#pragma once
// What the comments section shows instead of comments: the invitation to
// sign in, the empty state and the loading skeleton.
#include <QWidget>

class GradientPillButton;

class CommentSignInPrompt : public QWidget
{
    Q_OBJECT
public:
    static const QString kText;
    explicit CommentSignInPrompt(QWidget* parent = nullptr);
    GradientPillButton* signInButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GradientPillButton* m_button;
};

class CommentsEmptyState : public QWidget
{
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kBody;
    explicit CommentsEmptyState(QWidget* parent = nullptr);
};

class CommentsSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit CommentsSkeleton(QWidget* parent = nullptr);
};
