#pragma once
// The alert pill of the wide action strip: a ringing bell and
// "خبرتان می‌کنیم" while the series' alert flag is on, else a bell and
// "خبرم کن"; amber; when first shown it asks for the flag once.
#include "core/models/title.h"
#include "kit/controls/pill_button.h"

class AppState;

class SeriesAlertButton : public PillButton
{
    Q_OBJECT
public:
    explicit SeriesAlertButton(const Title& title, QWidget* parent = nullptr);
    void setTitle(const Title& title);

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start(AppState& state);

private:
    void rebuild();
    Title m_title;
};
