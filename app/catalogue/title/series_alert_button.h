#pragma once
// The alert pill of the wide action strip: a ringing bell and
// "خبرتان می‌کنیم" while the series' alert flag is on, else a bell and
// "خبرم کن"; amber; when first shown it asks for the flag once.
#include "core/models/title.h"
#include "kit/controls/pill_button.h"

class SeriesAlertButton : public PillButton
{
    Q_OBJECT
public:
    explicit SeriesAlertButton(const Title& title, QWidget* parent = nullptr);
    void setTitle(const Title& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    Title m_title;
    bool m_bound = false;
};
