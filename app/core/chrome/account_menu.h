#pragma once
// The account menu: a header card (the user, or an invitation to sign in),
// one tile per entry and, for a signed-in user, sign-out after a divider. On
// wide windows it drops down under the account button in a frosted panel; on
// compact windows it rises from the bottom as the kit's bottom sheet.
#include "core/chrome/account_menu_entries.h"
#include "core/chrome/destinations.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/pressable.h"
#include "kit/controls/surface_panel.h"

#include <QWidget>
#include <functional>
#include <optional>

class IconBadge;
class PrimaryButton;
class QScrollArea;
class TextView;

// Where a tap in the menu leads: the entries of the table, and the header's
// account page or sign-in screen.


// One entry: a tinted icon badge, the title and subtitle, and a chevron that
// slides in while the tile is highlighted.
class MenuEntryTile : public Pressable
{
    Q_OBJECT
public:
    MenuEntryTile(const Icon& icon, const QColor& color, const QString& title, const QString& subtitle,
                  std::function<void()> onTap, bool destructive = false, QWidget* parent = nullptr);

    QString title() const;
    bool isDestructive() const { return m_destructive; }
    // The chevron's opacity (0 hidden, 1 shown) and its offset toward the text,
    // in fractions of its width.
    qreal chevronOpacity() const { return m_chevronOpacity.value(); }
    qreal chevronOffset() const { return m_chevronOffset.value(); }

    static QColor destructiveTitleColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChevron();

    bool m_destructive;
    TextView* m_title = nullptr;
    QWidget* m_chevron = nullptr;
    QWidget* m_row = nullptr;
    Animated<QColor> m_fill;
    Animated<qreal> m_chevronOpacity;
    Animated<qreal> m_chevronOffset;
};

// The signed-in user: avatar, name, e-mail and role, leading to the account page.
class AccountHeaderCard : public HoverCard
{
    Q_OBJECT
public:
    AccountHeaderCard(const CurrentUser& user, std::function<void()> onTap, QWidget* parent = nullptr);
    // Whether the e-mail line is shown (not empty and not the display name).
    bool showsEmail() const { return m_showsEmail; }

private:
    bool m_showsEmail = false;
};

// The invitation to sign in, with its button.
class SignInPromptCard : public SurfacePanel
{
    Q_OBJECT
public:
    explicit SignInPromptCard(std::function<void()> onTap, QWidget* parent = nullptr);
    PrimaryButton* button() const { return m_button; }

    static const QString kTitle;
    static const QString kBody;
    static const QString kButtonLabel;

private:
    PrimaryButton* m_button = nullptr;
};

class AccountMenu : public QWidget
{
    Q_OBJECT
public:
    // `user`: the signed-in user's record, none when signed out or while it
    // has not arrived.
    AccountMenu(const std::optional<CurrentUser>& user, std::function<void(AccountMenuDestination)> onOpen,
                std::function<void()> onSignOut, QWidget* parent = nullptr);

    bool hasUser() const { return m_hasUser; }
    const QList<MenuEntryTile*>& tiles() const { return m_tiles; }
    MenuEntryTile* tileTitled(const QString& title) const;
    bool hasDivider() const { return m_divider != nullptr; }
    QWidget* header() const { return m_header; }

private:
    bool m_hasUser = false;
    QWidget* m_header = nullptr;
    QWidget* m_divider = nullptr;
    QList<MenuEntryTile*> m_tiles;
};

// The frosted panel around the menu: rounded, blurred behind, scrolling when
// taller than the room it gets. The sheet style has larger corners and a drag
// handle on top.
class AccountMenuPanel : public QWidget
{
    Q_OBJECT
public:
    AccountMenuPanel(AccountMenu* menu, bool sheetStyle, QWidget* parent = nullptr);

    AccountMenu* menu() const { return m_menu; }
    bool isSheetStyle() const { return m_sheet; }
    qreal radius() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr qreal kBlurSigma = 30;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AccountMenu* m_menu;
    bool m_sheet;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
};

// The drop-down route of wide windows: the panel under the account button,
// growing from its top corner while it fades in.
class AccountMenuPopup : public OverlayRoute
{
    Q_OBJECT
public:
    // `anchor`: the account button in the navigator's coordinates.
    AccountMenuPopup(const QRect& anchor, PageBuilder menuPanel);

    const QRect& anchor() const { return m_anchor; }
    static constexpr qreal kStartScale = 0.86;

    qreal opacityAt(qreal t) const override { return t; }
    qreal scaleAt(qreal t) const override { return kStartScale + (1 - kStartScale) * t; }
    QPointF shiftAt(qreal t) const override;

private:
    QRect m_anchor;
    bool m_fromLeft = true;
};
