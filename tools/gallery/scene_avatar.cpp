// Mascot avatars: one spec at the view's size, and a grid that shows every
// option of every part.
#include "gallery/gallery.h"
#include "kit/media/avatar_ring.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/tokens.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Draws avatars on a dark page, either a single one made from a text or a captioned grid of
// samples. allOptions lists the samples, mostly by changing one part while the others stay at 0,
// and spec packs the part numbers into an AvatarSpec. The grid scene then works out its cell and
// avatar sizes from the view's size and the number of samples. darkView serves both scenes, and
// its window text colour is the one the grid's caption labels inherit.
std::unique_ptr<QWidget> darkView()
{
    auto view = Gallery::darkPage();
    QPalette p = view->palette();
    p.setColor(QPalette::WindowText, Palette::textSecondary);
    view->setPalette(p);
    return view;
}

// One cell of the grid; ring stays false except for the samples of allOptions' last loop.
struct Sample
{
    AvatarSpec spec;
    QString caption;
    bool ring = false;
};

// Four ints in a row compile in any order, so mind the positions: spec(3, false, 0, 1, 2, 0) is
// face 1 with mustache 2.
AvatarSpec spec(int color, bool woman, int glasses, int face, int mustache, int hat)
{
    AvatarSpec s;
    s.color = color;
    s.woman = woman;
    s.glasses = glasses;
    s.face = face;
    s.mustache = mustache;
    s.hat = hat;
    return s;
}

// The loop bounds are written out and not read from the label lists, so a new option appears only
// once its bound is raised. As they stand they give 40 samples.
QList<Sample> allOptions()
{
    QList<Sample> out;
    for (int c = 0; c < 5; ++c)
        out.append({spec(c, false, 0, 0, 0, 0), kAvatarColorLabels[c] + QStringLiteral(" · ") + kAvatarGenderLabels[0]});
    for (int c = 0; c < 5; ++c)
        out.append({spec(c, true, 0, 0, 0, 0), kAvatarColorLabels[c] + QStringLiteral(" · ") + kAvatarGenderLabels[1]});
    for (int g = 0; g < 3; ++g)
        out.append({spec(3, false, g, 0, 0, 0), kAvatarGlassesLabels[g] + QStringLiteral(" · ") + kAvatarGenderLabels[0]});
    // Starts at 1 because the loop over women's colours already has colour 1 with glasses 0.
    for (int g = 1; g < 3; ++g)
        out.append({spec(1, true, g, 0, 0, 0), kAvatarGlassesLabels[g] + QStringLiteral(" · ") + kAvatarGenderLabels[1]});
    for (int f = 0; f < 3; ++f)
        out.append({spec(2, false, 0, f, 0, 0), kAvatarFaceLabels[f] + QStringLiteral(" · ") + kAvatarGenderLabels[0]});
    for (int f = 0; f < 3; ++f)
        out.append({spec(4, true, 0, f, 0, 0), kAvatarFaceLabels[f] + QStringLiteral(" · ") + kAvatarGenderLabels[1]});
    // Glasses 1 together with face 2, a pair that the loops above show only apart.
    out.append({spec(0, false, 1, 2, 0, 0), kAvatarFaceLabels[2] + QStringLiteral(" · ") + kAvatarGlassesLabels[1]});
    out.append({spec(0, true, 1, 2, 0, 0), kAvatarFaceLabels[2] + QStringLiteral(" · ") + kAvatarGlassesLabels[1]});
    for (int m = 0; m < 3; ++m)
        out.append({spec(1, false, 0, 0, m, 0), kAvatarMustacheLabels[m] + QStringLiteral(" · ") + kAvatarFaceLabels[0]});
    for (int m = 1; m < 3; ++m)
        out.append({spec(3, false, 0, 1, m, 0), kAvatarMustacheLabels[m] + QStringLiteral(" · ") + kAvatarFaceLabels[1]});
    // h % 5 keeps the colour within 0 to 4: the sixth hat, h = 5, goes back to colour 0 and is the
    // one shown on a woman.
    for (int h = 0; h < 6; ++h)
        out.append({spec(h % 5, h == 5, 0, 0, 0, h), kAvatarHatLabels[h]});
    // Mixes all the parts: h = 4 gives colour 1, a man, glasses 1, face 2, mustache 1 and hat 4.
    // Odd h gives a woman, with the mustache held at 0.
    for (int h = 0; h < 6; ++h)
        out.append({spec((h + 2) % 5, h % 2 == 1, h % 3, (h + 1) % 3, h % 2 == 1 ? 0 : h % 3, h),
                    kAvatarHatLabels[h] + QStringLiteral(" · حلقه"), true});
    return out;
}
} // namespace

// avatar --spec TEXT [--name NAME] [--ring]: TEXT as an avatar_url ("zol:...",
// "gen:seed" or anything else, which generates from NAME).
QV_GALLERY_SCENE("avatar", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = darkView();
    const QString text = args.value(QStringLiteral("spec"));
    const AvatarSpec s = avatarForUser(args.value(QStringLiteral("name")), text);
    // The shorter side, so that the square avatar fits: 300 by 200 gives 200.
    const qreal side = std::min(args.size.width(), args.size.height());
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AvatarRing(s, side, args.flag(QStringLiteral("ring"))), 0, Qt::AlignCenter);
    co_return view;
});

// avatars [--columns N]: every option of every part, with its key and name.
QV_GALLERY_SCENE("avatars", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = darkView();
    const QList<Sample> samples = allOptions();
    // At least one column, since the lines below divide by it.
    const int columns = std::max(1, args.intValue(QStringLiteral("columns"), 8));
    // Rounds up so a part-filled last row counts: 40 samples in 9 columns give 48 / 9 = 5 rows.
    const int rows = int((samples.size() + columns - 1) / columns);
    const int cellWidth = args.size.width() / columns;
    const int cellHeight = args.size.height() / rows;
    // Leaves 40 px of the height for the caption and margins. A 1280 by 900 view with 8 columns
    // and 5 rows has cells of 160 by 180, so the side is min(152, 140) = 140; tiny cells still get
    // 16.
    const qreal side = std::max(16, std::min(cellWidth - 8, cellHeight - 40));
    auto* grid = new QGridLayout(view.get());
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(0);
    QFont captionFont(FontFamily::vazirmatn);
    captionFont.setPixelSize(11);
    for (int i = 0; i < samples.size(); ++i) {
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(2);
        column->addWidget(new AvatarRing(samples[i].spec, side, samples[i].ring), 0, Qt::AlignHCenter);
        auto* caption = new QLabel(avatarSpecKey(samples[i].spec) + QLatin1Char('\n') + samples[i].caption);
        // Stops QLabel from guessing the format and reading a key or label as rich text.
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setFont(captionFont);
        column->addWidget(caption);
        // Fills row by row: with 8 columns, sample 10 lands in row 1, column 2. The grid is
        // installed on the view, so this also makes the view the cell's parent.
        grid->addWidget(cell, i / columns, i % columns);
    }
    co_return view;
});
