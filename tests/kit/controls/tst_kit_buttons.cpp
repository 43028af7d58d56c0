// Buttons of the kit and of the theme: the icon and the label centred
// together inside the padding in both reading directions, and Enter and Space
// on every kind of control.
#include "kit/controls/glyph_buttons.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/secondary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/style/app_theme.h"
#include "kit/style/focus_highlight.h"
#include "kit/tokens/fonts.h"
#include "support/manual_animation_clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Makes the control with an icon and a label; a blank label and a null icon
// make it bare.
using ControlFactory = std::function<QWidget*(const Icon& icon, const QString& label)>;

// Paints the control at `size` as the screen does (a child of a shown
// window, painted through the window's backing store, with its effects) and
// gives its own box.
QImage renderAt(QWidget* w, const QSize& size)
{
    constexpr int kMargin = 30;
    QWidget* host = w->parentWidget();
    w->setGeometry(kMargin, kMargin, size.width(), size.height());
    host->resize(size + QSize(2 * kMargin, 2 * kMargin));
    if (!host->isVisible()) {
        host->show();
        if (!QTest::qWaitForWindowExposed(host))
            return QImage();
    }
    host->repaint();
    const QImage image = host->screen()->grabWindow(host->winId()).toImage();
    return image.copy(QRect(QPoint(kMargin, kMargin), size));
}

// The box of the pixels that differ between the two pictures.
QRect differenceBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 40)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// The control inside a host view; the host owns it.
struct Hosted
{
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QWidget* control = nullptr;
    QWidget* get() const { return control; }
    QWidget* operator->() const { return control; }
};

Hosted make(const ControlFactory& factory, const Icon& icon, const QString& label, Qt::LayoutDirection direction)
{
    Hosted h;
    h.host->setLayoutDirection(direction);
    h.host->setAutoFillBackground(true);
    h.control = factory(icon, label);
    h.control->setParent(h.host.get());
    h.control->ensurePolished();
    return h;
}

QPushButton* themedButton(ButtonVariant variant, const Icon& icon, const QString& label)
{
    auto* b = makeIconButton(icon, label, variant, {}, 18);
    if (icon.isNull())
        b->setIcon(QIcon());
    return b;
}
} // namespace

class TestKitButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAppFonts();
        applyAppTheme(*qApp);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft); // as the program runs
    }

    // The content (icon and label) stays inside the control's horizontal
    // padding and is centred, at the control's own width and stretched
    // wider; the icon is at the content's start edge.
    void iconAndLabelCentred_data()
    {
        QTest::addColumn<ControlFactory>("factory");
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("rtl");
        const QList<std::pair<const char*, std::pair<ControlFactory, int>>> controls = {
            {"filled push button", {[](const Icon& i, const QString& l) -> QWidget* { return themedButton(ButtonVariant::filled, i, l); }, 22}},
            {"outlined push button", {[](const Icon& i, const QString& l) -> QWidget* { return themedButton(ButtonVariant::outlined, i, l); }, 22}},
            {"text push button", {[](const Icon& i, const QString& l) -> QWidget* { return themedButton(ButtonVariant::text, i, l); }, 12}},
            {"primary button", {[](const Icon& i, const QString& l) -> QWidget* {
                 auto* b = new PrimaryButton(l);
                 b->setIcon(i);
                 b->setOnTap([] {});
                 return b;
             }, 24}},
            {"pill button", {[](const Icon& i, const QString& l) -> QWidget* { return new PillButton(i, l); }, 14}},
            {"secondary button", {[](const Icon& i, const QString& l) -> QWidget* { return new SecondaryButton(i, l, [] {}); }, 22}},
            {"status chip", {[](const Icon& i, const QString& l) -> QWidget* { return new StatusChip(l, Tone::success, i); }, 10}},
        };
        for (const auto& [name, control] : controls) {
            QTest::addRow("%s, right to left", name) << control.first << control.second << true;
            QTest::addRow("%s, left to right", name) << control.first << control.second << false;
        }
    }

    void iconAndLabelCentred()
    {
        QFETCH(ControlFactory, factory);
        QFETCH(int, padding);
        QFETCH(bool, rtl);
        const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        const QString label = QStringLiteral("ویرایش پروفایل");
        ManualAnimationClock clock;
        auto full = make(factory, Icon("edit"), label, direction);
        auto otherIcon = make(factory, Icon("add_rounded"), label, direction);
        auto bare = make(factory, Icon(), QStringLiteral(" "), direction);
        clock.advance(250); // icons and labels that fade in when set
        const QSize natural = full->sizeHint();
        int naturalContentWidth = -1;
        for (const QSize& size : {natural, natural + QSize(90, 0)}) {
            const QImage picture = renderAt(full.get(), size);
            const QRect content = differenceBox(picture, renderAt(bare.get(), size));
            const QRect icon = differenceBox(picture, renderAt(otherIcon.get(), size));
            const QString where = QStringLiteral("width %1: content %2..%3, icon %4..%5")
                                      .arg(size.width()).arg(content.left()).arg(content.right())
                                      .arg(icon.left()).arg(icon.right());
            QVERIFY2(!content.isEmpty() && !icon.isEmpty(), qPrintable(where));
            const int startMargin = content.left();
            const int endMargin = size.width() - 1 - content.right();
            QVERIFY2(startMargin >= padding - 1 && endMargin >= padding - 1, qPrintable(where));
            QVERIFY2(std::abs(startMargin - endMargin) <= 3, qPrintable(where));
            QVERIFY2(content.contains(icon), qPrintable(where));
            if (rtl)
                QVERIFY2(content.right() - icon.right() <= 3, qPrintable(where));
            else
                QVERIFY2(icon.left() - content.left() <= 3, qPrintable(where));
            QVERIFY2(std::abs(icon.center().y() - size.height() / 2) <= 2, qPrintable(where));
            // The label fills the rest: well past the icon.
            QVERIFY2(content.width() > icon.width() + 40, qPrintable(where));
            // At its own width nothing is cut: the content is as wide as in a
            // wider control.
            if (naturalContentWidth < 0)
                naturalContentWidth = content.width();
            else
                QVERIFY2(std::abs(content.width() - naturalContentWidth) <= 1, qPrintable(where));
        }
    }

    // A text button laid out a couple of pixels under its size hint (as a
    // dialog's button row may) keeps its whole label: the padding gives way
    // before the label loses letters.
    void labelKeptJustUnderTheSizeHint()
    {
        const auto factory = [](const Icon&, const QString& l) -> QWidget* {
            return themedButton(ButtonVariant::text, Icon(), l);
        };
        auto button = make(factory, Icon(), QStringLiteral("انصراف"), Qt::RightToLeft);
        auto bare = make(factory, Icon(), QStringLiteral(" "), Qt::RightToLeft);
        const QSize natural = button->sizeHint();
        const QSize squeezed = natural - QSize(3, 0);
        const QRect whole = differenceBox(renderAt(button.get(), natural), renderAt(bare.get(), natural));
        const QRect kept = differenceBox(renderAt(button.get(), squeezed), renderAt(bare.get(), squeezed));
        QVERIFY(!whole.isEmpty());
        QVERIFY2(std::abs(kept.width() - whole.width()) <= 1,
                 qPrintable(QStringLiteral("label %1 px wide at its size, %2 px when squeezed")
                                .arg(whole.width()).arg(kept.width())));
    }

    // Enter (either key) and Space activate every kind of control once.
    void activationKeys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        const QStringList kinds{QStringLiteral("filled push"), QStringLiteral("outlined push"),
                                QStringLiteral("text push"),   QStringLiteral("tool"),
                                QStringLiteral("check box"),   QStringLiteral("pressable"),
                                QStringLiteral("pill")};
        for (const QString& kind : kinds) {
            QTest::addRow("%s, Return", qPrintable(kind)) << kind << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", qPrintable(kind)) << kind << int(Qt::Key_Enter);
            QTest::addRow("%s, Space", qPrintable(kind)) << kind << int(Qt::Key_Space);
        }
    }

    void activationKeys()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QWidget window;
        int activations = 0;
        QWidget* control = nullptr;
        const auto count = [&activations] { ++activations; };
        if (kind.endsWith(QLatin1String("push")) || kind == QLatin1String("tool") || kind == QLatin1String("check box")) {
            QAbstractButton* button = nullptr;
            if (kind == QLatin1String("tool"))
                button = new QToolButton(&window);
            else if (kind == QLatin1String("check box"))
                button = new QCheckBox(QStringLiteral("به خاطر بسپار"), &window);
            else
                button = makeIconButton(Icon("edit"), QStringLiteral("انصراف"),
                                        kind.startsWith(QLatin1String("filled"))     ? ButtonVariant::filled
                                            : kind.startsWith(QLatin1String("outlined")) ? ButtonVariant::outlined
                                                                                         : ButtonVariant::text,
                                        {});
            button->setParent(&window);
            connect(button, &QAbstractButton::clicked, &window, count);
            control = button;
        } else if (kind == QLatin1String("pill")) {
            auto* pill = new PillButton(Icon("search"), QStringLiteral("جستجو"), &window);
            pill->setOnTap(count);
            control = pill;
        } else {
            auto* primary = new PrimaryButton(QStringLiteral("ورود"), &window);
            primary->setOnTap(count);
            control = primary;
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(activations, 1);
        // A held key does not repeat the action.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(control, &repeat);
        QCOMPARE(activations, 1);
    }

    // Under keyboard navigation the brand-red ring stays visible on the red
    // buttons: a white line runs just inside it.
    void focusRingOnRed_data()
    {
        QTest::addColumn<bool>("pressable");
        QTest::newRow("primary button") << true;
        QTest::newRow("filled push button") << false;
    }

    void focusRingOnRed()
    {
        QFETCH(bool, pressable);
        ManualAnimationClock clock;
        Hosted h;
        h.host->setLayoutDirection(Qt::RightToLeft);
        if (pressable) {
            auto* b = new PrimaryButton(QStringLiteral("ورود"), h.host.get());
            b->setOnTap([] {});
            h.control = b;
        } else {
            h.control = makeIconButton(Icon("edit"), QStringLiteral("ذخیره"), ButtonVariant::filled, {});
            h.control->setParent(h.host.get());
        }
        const QSize size(200, h.control->sizeHint().height());
        renderAt(h.get(), size);   // shows the window
        FocusHighlight::instance().setKeyboardMode(true);
        h.control->setFocus(Qt::TabFocusReason);
        clock.advance(400); // the focused scale settles
        if (auto* p = qobject_cast<Pressable*>(h.control))
            p->forceStatesForPreview(false, false, true);
        const QImage picture = renderAt(h.get(), size);
        // Down the middle of the top edge: the red ring, then a white line.
        const int x = size.width() / 2;
        int ringAt = -1;
        int whiteAt = -1;
        for (int y = 0; y < 10; ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (ringAt < 0 && c.red() > 180 && c.green() < 90)
                ringAt = y;
            if (ringAt >= 0 && whiteAt < 0 && c.red() > 220 && c.green() > 190 && c.blue() > 190)
                whiteAt = y;
        }
        QVERIFY2(ringAt >= 0 && whiteAt > ringAt, qPrintable(QStringLiteral("%1 %2").arg(ringAt).arg(whiteAt)));
        FocusHighlight::instance().setKeyboardMode(false);
    }
};

QTEST_MAIN(TestKitButtons)
#include "tst_kit_buttons.moc"
