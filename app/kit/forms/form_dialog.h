#pragma once
// The generic form dialog: one input per `Field`, checked and normalised in
// field order when the user submits, the values sent through the caller's
// `onSubmit`, the service's refusal shown inside the dialog, closed only on
// success (true) or when the user cancels (false).
#include "kit/motion/animation.h"
#include "kit/layers/dialog_card.h"
#include "kit/forms/field.h"
#include "kit/forms/form_values.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <map>

class ErrorBanner;
class FormChoiceInput;
class FormTextInput;
class FormToggleRow;
class PrimaryButton;
class QPushButton;
class QVBoxLayout;

// Sends the collected values (text keys in field order); completes when the
// service accepted them, or fails with an ApiError.
using FormSubmit = std::function<QCoro::Task<>(Json values)>;

// The area under the inputs that shows the error banner; it changes its
// height with an animation (280 ms).
class FormErrorArea : public QWidget
{
    Q_OBJECT
public:
    explicit FormErrorArea(QWidget* parent = nullptr);

    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const { return m_error; }
    ErrorBanner* banner() const { return m_banner; }
    // The height the area is moving to.
    int targetHeight() const { return int(std::lround(m_height.target())); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int bannerHeight(int width) const;
    std::optional<QString> m_error;
    ErrorBanner* m_banner;
    Animated<qreal> m_height;
};

// The scrolling column of the inputs; its natural height is its content's.
class FormBody : public QScrollArea
{
    Q_OBJECT
public:
    explicit FormBody(QWidget* content, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

class FormDialog : public DialogCard
{
    Q_OBJECT
public:
    static constexpr qreal kMaxWidth = 480;
    static constexpr int kFieldGap = 14;

    FormDialog(std::vector<Field> fields, FormSubmit onSubmit, const QString& title,
               const QString& submitText = QStringLiteral("ذخیره"), bool keepEmpty = false, QWidget* parent = nullptr);

    // `submitFormDialog`: checks and collects the values and, when they
    // pass, sends them. Nothing happens while a submission runs.
    void submitFormDialog();

    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_errorArea->error(); }
    // What the inputs hold now.
    FormInputs inputs() const;

    FormTextInput* textInput(const QString& key) const;
    FormToggleRow* toggleRow(const QString& key) const;
    FormChoiceInput* choiceInput(const QString& key) const;
    QPushButton* cancelButton() const { return m_cancel; }
    PrimaryButton* submitButton() const { return m_submitButton; }
    FormErrorArea* errorArea() const { return m_errorArea; }

private:
    // The input of one field, by its kind.
    QWidget* formFieldView(const Field& field, const FormInputs& initial);
    QCoro::Task<> send(Json values);
    void setBusy(bool busy);
    void revealError();
    // The message of a field's own check goes as soon as the field passes it.
    void clearErrorOnceValid(const QString& key);

    std::vector<Field> m_fields;
    FormSubmit m_onSubmit;
    bool m_keepEmpty;
    bool m_busy = false;
    QString m_errorKey;   // the field the shown message is about; empty for the service's
    QPushButton* m_cancel;
    PrimaryButton* m_submitButton;
    FormErrorArea* m_errorArea;
    FormBody* m_body = nullptr;
    std::map<QString, FormTextInput*> m_texts;
    std::map<QString, FormToggleRow*> m_toggles;
    std::map<QString, FormChoiceInput*> m_choices;
};

// Shows the form dialog and completes with true when `onSubmit` succeeded,
// false when the dialog was cancelled or dismissed.
QCoro::Task<bool> showFormDialog(QWidget* context, std::vector<Field> fields, FormSubmit onSubmit, QString title,
                                 QString submitText = QStringLiteral("ذخیره"), bool keepEmpty = false);
