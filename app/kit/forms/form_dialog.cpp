/*
 * Builds a dialog from a list of field descriptors, collects what the inputs hold and sends it
 * through the caller's coroutine. A submission runs from submitFormDialog through
 * collectFormValues to send, which closes the dialog on success or shows an ApiError in the error
 * area. Meanwhile m_busy blocks a second submission and the cancel button. m_errorKey tells a
 * field's own message, which goes once that field passes, from the service's, which stays until
 * the next submission. The body and the error area report height for width, so the card can follow
 * the banner as it opens.
 */
#include "kit/forms/form_dialog.h"
#include "kit/style/transparent_scroll.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "kit/style/app_theme.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/controls/notice_box.h"
#include "kit/forms/form_choice_input.h"
#include "kit/forms/form_text_input.h"
#include "kit/forms/form_toggle_row.h"
#include "kit/controls/primary_button.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---- FormErrorArea --------------------------------------------------------------

FormErrorArea::FormErrorArea(QWidget* parent)
    : QWidget(parent), m_banner(new ErrorBanner(QString(), this)), m_height(this, 0.0, [this] {
          // Every step changes the height of the form and so of its card.
          for (QWidget* w = this; w; w = w->parentWidget()) {
              // The walk up to the card is needed because the area sits in a scroll area, which
              // does not pass a change in its content's size on to the layout around it.
              w->updateGeometry();
              if (qobject_cast<DialogCard*>(w))
                  break;
          }
          // When an error is cleared, the banner stays visible until the animation ends, so it
          // closes with the area instead of vanishing at once.
          if (!m_error && !m_height.isAnimating())
              m_banner->hide();
      })
{
    m_banner->hide();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FormErrorArea::bannerHeight(int width) const
{
    return m_error ? m_banner->heightForWidth(width) : 0;
}

void FormErrorArea::setError(const std::optional<QString>& error)
{
    m_error = error;
    if (error) {
        m_banner->setMessage(*error);
        m_banner->show();
    }
    // m_error has to be set before this, as bannerHeight returns 0 without an error. The width is
    // raised to 1 because the area may not be laid out yet.
    m_height.animateTo(bannerHeight(std::max(1, width())), Motion::hoverMs, Motion::standardCurve());
    // Covers a change that starts no animation, where the hiding done in the animation's callback
    // cannot be relied on.
    if (!error && !m_height.isAnimating())
        m_banner->hide();
    updateGeometry();
}

int FormErrorArea::heightForWidth(int width) const
{
    // While it moves, the animated height; at rest, the banner's own.
    if (m_height.isAnimating())
        return int(std::lround(m_height.value()));
    return bannerHeight(width);
}

QSize FormErrorArea::sizeHint() const
{
    return {280, heightForWidth(std::max(1, width()))};
}

void FormErrorArea::resizeEvent(QResizeEvent*)
{
    // The banner gets its full height at once and the area clips it while shorter, so the message
    // is not squeezed during the animation.
    const int h = m_banner->heightForWidth(width());
    m_banner->setGeometry(0, 0, width(), h);
    if (!m_error && !m_height.isAnimating())
        m_banner->hide();
}

// ---- FormBody ------------------------------------------------------------------

FormBody::FormBody(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    // See-through: the card's surface and glow show behind the inputs.
    makeScrollViewTransparent(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransparentScrollContent(this, content);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FormBody::heightForWidth(int width) const
{
    QWidget* content = widget();
    if (!content || !content->layout())
        return 0;
    // The content's layout includes the error area, so the body's height follows the banner's
    // animation.
    return content->layout()->totalHeightForWidth(width);
}

QSize FormBody::sizeHint() const
{
    return {280, heightForWidth(280)};
}

// ---- FormDialog -----------------------------------------------------------------

FormDialog::FormDialog(std::vector<Field> fields, FormSubmit onSubmit, const QString& title,
                       const QString& submitText, bool keepEmpty, QWidget* parent)
    : DialogCard(title, nullptr, {}, Icon("edit_note_rounded"), Palette::brandRed, kMaxWidth, parent),
      m_fields(std::move(fields)), m_onSubmit(std::move(onSubmit)), m_keepEmpty(keepEmpty)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const FormInputs initial = FormInputs::initial(m_fields);
    for (const Field& f : m_fields) {
        QWidget* view = formFieldView(f, initial);
        column->addWidget(view);
        column->addSpacing(kFieldGap);
    }
    m_errorArea = new FormErrorArea;
    column->addWidget(m_errorArea);

    m_body = new FormBody(content);

    m_cancel = new QPushButton(QStringLiteral("انصراف"));
    setButtonVariant(m_cancel, ButtonVariant::text);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            popFalse(this);
    });
    m_submitButton = new PrimaryButton(submitText);
    m_submitButton->setOnTap([this] { submitFormDialog(); });

    setBody(m_body);
    setActions({m_cancel, m_submitButton});
}

QWidget* FormDialog::formFieldView(const Field& f, const FormInputs& initial)
{
    switch (f.type) {
    case FieldType::toggle: {
        auto* row = new FormToggleRow(f.label, initial.selections.value(f.key) == Json(true));
        // Keys must be unique within a kind: emplace keeps the first entry, so a second input
        // under the same key would be shown but not read by inputs().
        m_toggles.emplace(f.key, row);
        return row;
    }
    case FieldType::choice: {
        auto* choice = new FormChoiceInput(f, initial.selections.value(f.key));
        m_choices.emplace(f.key, choice);
        return choice;
    }
    default: {
        auto* input = new FormTextInput(f, initial.texts.value(f.key));
        // Enter in a one-line input submits; a multi-line one takes a new
        // line there and submits on Ctrl+Enter.
        connect(input, &FormTextInput::submitted, this, &FormDialog::submitFormDialog);
        connect(input, &FormTextInput::textChanged, this, [this, key = f.key] { clearErrorOnceValid(key); });
        m_texts.emplace(f.key, input);
        return input;
    }
    }
}

FormTextInput* FormDialog::textInput(const QString& key) const
{
    const auto it = m_texts.find(key);
    return it == m_texts.end() ? nullptr : it->second;
}

FormToggleRow* FormDialog::toggleRow(const QString& key) const
{
    const auto it = m_toggles.find(key);
    return it == m_toggles.end() ? nullptr : it->second;
}

FormChoiceInput* FormDialog::choiceInput(const QString& key) const
{
    const auto it = m_choices.find(key);
    return it == m_choices.end() ? nullptr : it->second;
}

FormInputs FormDialog::inputs() const
{
    FormInputs in;
    // These maps iterate by key, not in form order; the order of the fields comes from m_fields,
    // which is handed to collectFormValues alongside.
    for (const auto& [key, input] : m_texts)
        in.texts.insert(key, input->text());
    for (const auto& [key, row] : m_toggles)
        in.selections.insert(key, Json(row->isOn()));
    for (const auto& [key, choice] : m_choices)
        in.selections.insert(key, choice->selection());
    return in;
}

void FormDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_submitButton->setBusy(busy);
}

void FormDialog::submitFormDialog()
{
    // Enter in an input reaches this method without passing through the button, so the button's
    // busy state alone would not stop a second submission.
    if (m_busy)
        return;
    const FormValues collected = collectFormValues(m_fields, inputs(), m_keepEmpty);
    if (!collected.ok()) {
        // Only the first failing field is named; nothing is sent.
        m_errorKey = collected.errorKey;
        m_errorArea->setError(collected.error);
        revealError();
        return;
    }
    setBusy(true);
    m_errorKey.clear();
    m_errorArea->setError(std::nullopt);
    launchDetached(send(collected.values), "Form dialog submission");
}

void FormDialog::clearErrorOnceValid(const QString& key)
{
    // The service's refusal stays until the next submission: only the
    // service can tell whether the change answers it.
    if (m_errorKey.isEmpty() || m_errorKey != key)
        return;
    // Checks this field alone, so a later one that still fails does not hold its message up. With
    // "name" and "url" both required and empty, filling "name" clears its message although "url"
    // is still empty.
    const auto field = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return f.key == key; });
    if (field == m_fields.end() || !collectFormValues({*field}, inputs(), m_keepEmpty).ok())
        return;
    m_errorKey.clear();
    m_errorArea->setError(std::nullopt);
}

void FormDialog::revealError()
{
    // The banner sits under the last input: bring it into view once it has grown.
    QPointer<FormDialog> self(this);
    // Waits for the length of the height animation plus 20 ms, because until then the scroll range
    // lacks part of the banner.
    QTimer::singleShot(Motion::hoverMs + 20, this, [self] {
        if (self && self->m_body)
            self->m_body->ensureWidgetVisible(self->m_errorArea, 0, 0);
    });
}

QCoro::Task<> FormDialog::send(Json values)
{
    // The dialog can be deleted while the request runs, so after the wait members are touched only
    // once self has been tested. The handler is copied because m_onSubmit would go with the
    // dialog.
    QPointer<FormDialog> self(this);
    const FormSubmit onSubmit = m_onSubmit;   // kept in this frame while it runs
    try {
        co_await onSubmit(std::move(values));
    } catch (const ApiError& e) {
        if (self && isScreenOpen(QPointer<QWidget>(self.data()))) {
            setBusy(false);
            // An empty key marks the message as the service's, so editing a field does not clear
            // it.
            m_errorKey.clear();
            m_errorArea->setError(e.message());
            revealError();
        }
        co_return;
    }
    // Any other failure leaves this frame: the launcher reports it and the
    // dialog stays busy (a tap outside still closes it).
    if (self && isScreenOpen(QPointer<QWidget>(self.data())))
        popTrue(self);
}

QCoro::Task<bool> showFormDialog(QWidget* context, std::vector<Field> fields, FormSubmit onSubmit, QString title,
                                 QString submitText, bool keepEmpty)
{
    // The parameters are taken by value and the builder holds its own copies, so the caller's
    // fields and texts need not outlive the call while the dialog is open.
    const RouteResult result =
        co_await showAppDialog(context, [fields, onSubmit, title, submitText, keepEmpty]() -> QWidget* {
            return new FormDialog(fields, onSubmit, title, submitText, keepEmpty);
        });
    co_return isTrueResult(result);
}
