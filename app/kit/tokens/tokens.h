#pragma once
// The visual tokens of the dark theme: the palette, tones, radii, spacing,
// gradients, window width classes and the page paddings. Views take every
// colour, radius and gap from here and never repeat them as literals.
#include <QColor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMargins>
#include <QString>

class QWidget;

// Opaque colours of the client's one (dark) look.
namespace Palette {
inline const QColor brandRed{0xE5, 0x1D, 0x27};
inline const QColor brandRedLight{0xFF, 0x3B, 0x30};
inline const QColor brandRedDark{0xA8, 0x12, 0x1A};
inline const QColor background{0x09, 0x09, 0x0C};
inline const QColor surface{0x14, 0x14, 0x19};
inline const QColor surfaceRaised{0x1E, 0x1E, 0x26};
inline const QColor overlay{0x2A, 0x2A, 0x34};
inline const QColor textPrimary{0xF5, 0xF5, 0xF7};
inline const QColor textSecondary{0xB3, 0xB3, 0xBD};
inline const QColor textMuted{0x7C, 0x7C, 0x88};
inline const QColor danger{0xF4, 0x3F, 0x5E};
inline const QColor warning{0xF5, 0x9E, 0x0B};
inline const QColor success{0x46, 0xD3, 0x69};
inline const QColor info{0x38, 0xBD, 0xF8};
inline const QColor violet{0x8B, 0x5C, 0xF6};
inline const QColor teal{0x2D, 0xD4, 0xBF};
inline const QColor gold{0xF5, 0xC5, 0x18};
inline const QColor orange{0xFF, 0x6A, 0x2B};
inline const QColor imagePlaceholder{0x2B, 0x2E, 0x3B};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor black{0x00, 0x00, 0x00};
} // namespace Palette

// Accent hues of row headings, section icons and colours picked for names.
namespace Accent {
inline const QColor red{0xE5, 0x1D, 0x27};
inline const QColor rose{0xF4, 0x3F, 0x5E};
inline const QColor orange{0xFF, 0x6A, 0x2B};
inline const QColor gold{0xF5, 0xC5, 0x18};
inline const QColor amber{0xF5, 0x9E, 0x0B};
inline const QColor copper{0xD9, 0x8A, 0x4E};
inline const QColor crimson{0xB4, 0x23, 0x3F};
inline const QColor steel{0xAE, 0xB4, 0xBE};
} // namespace Accent

// `c` with its alpha set to `alpha` (0..1): "white at 0.12" is withAlpha(Palette::white, 0.12).
QColor withAlpha(const QColor& c, qreal alpha);
// White at `alpha`.
inline QColor whiteAt(qreal alpha) { return withAlpha(Palette::white, alpha); }
// Black at `alpha`.
inline QColor blackAt(qreal alpha) { return withAlpha(Palette::black, alpha); }
// The colour `t` of the way from `a` to `b`, every channel (alpha included).
QColor lerpColor(const QColor& a, const QColor& b, qreal t);

// Colour tone of chips and badges.
enum class Tone { neutral, accent, success, warning, danger, info };
QString toneName(Tone tone);     // "Tone.neutral" ...
QColor toneColor(Tone tone);

// Corner radii.
namespace Radius {
constexpr qreal small = 6;      // tooltips
constexpr qreal scrollbar = 8;
constexpr qreal control = 12;   // buttons, menus, snack bars, list tiles, focus rings
constexpr qreal field = 14;     // outlined text fields, small cards
constexpr qreal card = 18;      // cards, busy box
constexpr qreal sheet = 24;     // dialogs, sheets, large panels
constexpr qreal pill = 999;     // chips, pills, tab indicators
} // namespace Radius

// Gaps and paddings shared by the kit.
namespace Spacing {
constexpr int xxs = 2;
constexpr int xs = 4;
constexpr int s = 6;
constexpr int m = 8;
constexpr int l = 10;
constexpr int xl = 12;
constexpr int xxl = 14;
constexpr int section = 16;
constexpr int block = 18;
constexpr int large = 20;
constexpr int page = 24;
constexpr int windowMargin = 16;     // distance of floating cards from the window edge
} // namespace Spacing

// Border and ring widths.
namespace Stroke {
constexpr qreal hairline = 1;
constexpr qreal focusedField = 1.6;
constexpr qreal focusedSearch = 1.4;
constexpr qreal focusRing = 3;
} // namespace Stroke

// Width classes of the window.
enum class ScreenSize { compact, medium, expanded };
QString screenSizeName(ScreenSize size);   // "ScreenSize.compact" ...
ScreenSize screenSizeOf(qreal width);
constexpr qreal kCompactBelow = 640;
constexpr qreal kMediumBelow = 1024;

// The window's logical size as a view sees it while it lays out.
struct ScreenMetrics
{
    qreal width = 0;
    qreal height = 0;
    ScreenSize screenSize() const { return screenSizeOf(width); }
    bool isCompact() const { return screenSize() == ScreenSize::compact; }
    bool isWide() const { return !isCompact(); }

    // Of the top-level window that holds `view` (the view itself when it has none).
    static ScreenMetrics of(const QWidget* view);
};

// Horizontal page padding.
qreal pageGutter(const ScreenMetrics& metrics);

// Safe-area insets a page sees: a frame (such as the tab shell) may publish
// them on any ancestor widget as the QMargins property "safeAreaInsets";
// the nearest one wins, none means zero.
inline constexpr const char* kSafeAreaInsetsProperty = "safeAreaInsets";
QMargins safeAreaInsetsOf(const QWidget* view);

// Height of the empty space above a page's scrolling content, so it starts
// below the floating top bar.
qreal topContentPadding(qreal windowWidth, qreal topInset);
qreal topContentPadding(const QWidget* view);

// Gradients. Those that follow the reading direction take it as an argument
// (the application's direction by default). All are in bounding-box
// coordinates, so they fit whatever shape they fill.
QLinearGradient brandGradient(Qt::LayoutDirection direction = QGuiApplication::layoutDirection());
QLinearGradient sheenGradient(qreal k = 1);
QLinearGradient panelGradient(const QColor& color, Qt::LayoutDirection direction = QGuiApplication::layoutDirection());

// A stable colour for something that only has a name.
QColor colorForText(const QString& text);
