// Scenes of plain text: the bundled families and Persian numbers and dates.
#include "gallery/gallery.h"
#include "kit/tokens/fonts.h"
#include "kit/text/persian.h"

#include <QLabel>
#include <QVBoxLayout>

// Stacks the same sample line in each text family, then a row of icon names in the icon font, so
// the families can be compared by eye. It sets its own dark palette instead of applying the app
// theme, and awaits nothing.
QV_GALLERY_SCENE("fonts", [](SceneArgs) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, QColor(0x09, 0x09, 0x0C));
    p.setColor(QPalette::WindowText, QColor(0xF5, 0xF5, 0xF7));
    view->setPalette(p);
    auto* layout = new QVBoxLayout(view.get());
    const QString sample = QStringLiteral("کوروان — تماشای فیلم و سریال ") + formatPersianDigits(1403.5)
        + QStringLiteral(" · ") + dateTimeText(Json(1710923100));
    for (const QString& family : {FontFamily::vazirmatn, FontFamily::lalezar, FontFamily::sahel, FontFamily::shabnam}) {
        auto* label = new QLabel(family + QStringLiteral(": ") + sample);
        label->setFont(QFont(family, 20));
        layout->addWidget(label);
    }
    // The icon font draws each name as one glyph through ligatures; with a fallback font the words
    // would appear as plain letters.
    auto* icons = new QLabel(QStringLiteral("home search play_arrow download notifications"));
    icons->setFont(QFont(FontFamily::materialIconsRound, 32));
    layout->addWidget(icons);
    co_return view;
});
