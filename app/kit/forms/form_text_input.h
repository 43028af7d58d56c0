#pragma once
// The text input of a form field of a text kind: an outlined frame with the
// field's label (and " *" when it is required), a one-line input or a
// multi-line one of 3 to 8 lines, masked letters for a password, the
// direction of the field's key or of what is typed, and the field's hint
// under it.
#include "kit/forms/field.h"

#include <QWidget>

class FormFieldFrame;
class QLineEdit;
class QPlainTextEdit;
class TextView;

class FormTextInput : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinLines = 3;
    static constexpr int kMaxLines = 8;
    static constexpr int kHintGap = 4;
    static constexpr int kHintLines = 3;

    FormTextInput(const Field& field, const QString& initialText, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    const Field& field() const { return m_field; }

    QLineEdit* lineEdit() const { return m_line; }              // single-line kinds
    QPlainTextEdit* textEdit() const { return m_multi; }         // multiline
    QWidget* editor() const;
    FormFieldFrame* frame() const { return m_frame; }
    TextView* hintView() const { return m_hint; }
    // The direction the input is edited in now.
    Qt::LayoutDirection textDirection() const { return m_direction; }
    // How many lines the multi-line input shows now.
    int visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void textChanged();
    // Enter in a one-line input.
    void submitted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onTextChanged();
    void applyDirection();
    int frameHeight() const;
    qreal lineHeight() const;

    Field m_field;
    FormFieldFrame* m_frame;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    TextView* m_hint = nullptr;
    Qt::LayoutDirection m_direction = Qt::RightToLeft;
};
