// The dark theme of the standard controls, in their states.
#include "gallery/gallery.h"
#include "kit/style/app_theme.h"
#include "kit/style/focus_highlight.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>

// Lays the standard Qt controls out in a four-column grid, one kind to a row: buttons, fields,
// toggles with a slider, progress with tabs, and a list with a divider. Variants and error marks
// are set through the theme's helpers, the other states through Qt's own setters. Focus is given
// at the end, once the grid is complete.
QV_GALLERY_SCENE("theme", [](SceneArgs) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    // Turned on before the controls exist; the setting sits on a shared instance, not on this
    // view.
    FocusHighlight::instance().setKeyboardMode(true);
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    auto* grid = new QGridLayout(view.get());
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);

    auto* filled = new QPushButton(QStringLiteral("ذخیره"));
    auto* disabled = new QPushButton(QStringLiteral("غیرفعال"));
    disabled->setEnabled(false);
    auto* outlined = new QPushButton(QStringLiteral("انصراف"));
    setButtonVariant(outlined, ButtonVariant::outlined);
    auto* text = new QPushButton(QStringLiteral("بیشتر"));
    setButtonVariant(text, ButtonVariant::text);
    grid->addWidget(filled, 0, 0);
    grid->addWidget(disabled, 0, 1);
    grid->addWidget(outlined, 0, 2);
    grid->addWidget(text, 0, 3);

    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("نام کاربری"));
    auto* focused = new QLineEdit(QStringLiteral("متن نوشته‌شده"));
    auto* error = new QLineEdit(QStringLiteral("bad@"));
    // The error state is set directly; the text "bad@" is not validated here.
    setFieldError(error, true);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("دوبله"), QStringLiteral("زیرنویس")});
    grid->addWidget(field, 1, 0);
    grid->addWidget(focused, 1, 1);
    grid->addWidget(error, 1, 2);
    grid->addWidget(combo, 1, 3);

    auto* check = new QCheckBox(QStringLiteral("به خاطر بسپار"));
    check->setChecked(true);
    auto* uncheck = new QCheckBox(QStringLiteral("خاموش"));
    auto* radio = new QRadioButton(QStringLiteral("گزینه"));
    radio->setChecked(true);
    auto* slider = new QSlider(Qt::Horizontal);
    // A QSlider runs from 0 to 99 by default, so 40 leaves both the filled and the empty part of
    // the groove in view.
    slider->setValue(40);
    grid->addWidget(check, 2, 0);
    grid->addWidget(uncheck, 2, 1);
    grid->addWidget(radio, 2, 2);
    grid->addWidget(slider, 2, 3);

    auto* progress = new QProgressBar;
    progress->setValue(65);
    progress->setFixedHeight(4);
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("خانه"));
    tabs->addTab(QStringLiteral("سریال‌ها"));
    tabs->addTab(QStringLiteral("فیلم‌ها"));
    // The middle of three tabs, so the selected one has an unselected neighbour on each side.
    tabs->setCurrentIndex(1);
    // Without this, QTabBar may draw a base line under the tabs.
    tabs->setDrawBase(false);
    grid->addWidget(progress, 3, 0, 1, 2);
    grid->addWidget(tabs, 3, 2, 1, 2);

    auto* list = new QListWidget;
    // Labels count from 1 and rows from 0, so setCurrentRow(1) below selects the item labelled 2.
    // Thirty rows usually outgrow the list's height, which brings in its scroll bar.
    for (int i = 0; i < 30; ++i)
        list->addItem(QStringLiteral("ردیف ") + QString::number(i + 1));
    list->setCurrentRow(1);
    grid->addWidget(list, 4, 0, 1, 2);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    grid->addWidget(divider, 4, 2, 1, 2);

    QWidget* raw = view.get();
    co_await Gallery::settle(30);
    // The Tab reason marks this as keyboard focus, in line with the keyboard mode set above; it
    // also makes a QLineEdit select its whole text.
    focused->setFocus(Qt::TabFocusReason);
    Q_UNUSED(raw);
    co_return view;
});
