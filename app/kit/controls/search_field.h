#pragma once
// The kit's search box: a pill-shaped field with a search icon, the hint, and
// a clear button while it holds text. Its direction follows the text typed.
// The caller hears every user change through onChanged and never touches the
// field's text itself.
#include <QWidget>
#include <functional>

class IconActionButton;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

class SearchField : public QWidget
{
    Q_OBJECT
public:
    explicit SearchField(const QString& hint = QString(), std::function<void(const QString&)> onChanged = {},
                         std::function<void(const QString&)> onSubmitted = {}, bool autofocus = false,
                         QWidget* parent = nullptr);

    void setHint(const QString& hint);
    void setOnChanged(std::function<void(const QString&)> onChanged) { m_onChanged = std::move(onChanged); }
    void setOnSubmitted(std::function<void(const QString&)> onSubmitted) { m_onSubmitted = std::move(onSubmitted); }
    QString text() const;
    QLineEdit* editor() const { return m_edit; }
    QWidget* clearButton() const;

    // The tooltip of the clear button.
    static QString clearTooltip();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();
    void layoutParts();

    QLineEdit* m_edit;
    class ClearButton;
    ClearButton* m_clear;
    std::function<void(const QString&)> m_onChanged;
    std::function<void(const QString&)> m_onSubmitted;
    bool m_autofocus;
    bool m_autofocusDone = false;
};

// Empties a text field: no text, the caret at the start, nothing selected,
// nothing being composed.
void clearTextField(QLineEdit* field);
void clearTextField(QPlainTextEdit* field);
void clearTextField(QTextEdit* field);
