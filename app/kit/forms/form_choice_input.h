#pragma once
// The drop-down of a choice field: an outlined frame labelled with the
// field's label (never with a required mark), showing the current choice's
// label, with one item per choice in its order.
#include "kit/forms/field.h"

#include <QWidget>

class FormFieldFrame;
class QComboBox;

class FormChoiceInput : public QWidget
{
    Q_OBJECT
public:
    FormChoiceInput(const Field& field, const Json& selection, QWidget* parent = nullptr);

    // The value of the current choice (a text), or null when there are no choices.
    Json selection() const;
    QComboBox* comboBox() const { return m_combo; }
    FormFieldFrame* frame() const { return m_frame; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FormFieldFrame* m_frame;
    QComboBox* m_combo;
};
