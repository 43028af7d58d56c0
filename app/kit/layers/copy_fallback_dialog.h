#pragma once
// The dialog shown when the clipboard refused a text: the text itself,
// selectable, for copying by hand, and "بستن".
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class CopyFallbackDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 460;
    static constexpr int kMargin = 24;
    static constexpr int kPadding = 20;
    static constexpr int kTextGap = 12;
    static constexpr int kTextMaxHeight = 240;
    static constexpr qreal kTextSize = 12.5;

    explicit CopyFallbackDialog(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return m_text; }
    QPushButton* closeButton() const { return m_close; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textHeightFor(int width) const;
    QPlainTextEdit* m_text;
    QPushButton* m_close;
    QWidget* m_message;
};
