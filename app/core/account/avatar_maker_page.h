#pragma once
// The avatar maker: the signed-in user composes their mascot option by
// option with a live preview, picks one at random or goes back to the
// default of their name, and saves it as their avatar_url.
#include "kit/motion/animation.h"
#include "kit/media/avatar_spec.h"
#include "kit/controls/pressable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppState;
class AvatarRing;
class ErrorBanner;
class PageScaffold;
class BusyPushButton;
class QPushButton;
class QStackedWidget;
class TextView;

// One option of a group: the whole avatar as it would look with it, and its label.
class AvatarOptionTile : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kWidth = 78;
    static constexpr int kHeight = 92;
    static constexpr int kPadding = 6;
    static constexpr qreal kPreviewSize = 52;
    static constexpr int kLabelGap = 5;
    static constexpr qreal kRadius = 14;
    static constexpr qreal kBorder = 1.6;

    AvatarOptionTile(const AvatarSpec& spec, const QString& label, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    void setSpec(const AvatarSpec& spec);
    const AvatarSpec& spec() const { return m_spec; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySelection(bool animate);

    AvatarSpec m_spec;
    QString m_label;
    bool m_selected;
    AvatarRing* m_preview;
    TextView* m_text;
    Animated<QColor> m_fill;
    Animated<QColor> m_border;
};

class AvatarMakerPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 640;
    static constexpr qreal kPreviewSize = 140;

    explicit AvatarMakerPage(QWidget* parent = nullptr);

    // The avatar shown: the pending one, else the user's current avatar.
    AvatarSpec displayedSpec() const;
    std::optional<AvatarSpec> pendingSpec() const { return m_pending; }
    void setPendingSpec(std::optional<AvatarSpec> spec);
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    bool canSave() const;
    // Nothing is shown (signed out).
    bool isBlank() const;

    // Parts, for tests and the gallery.
    PageScaffold* frame() const { return m_frame; }
    AvatarRing* preview() const { return m_preview; }
    QPushButton* randomButton() const { return m_random; }
    QPushButton* defaultButton() const { return m_default; }
    BusyPushButton* saveButton() const { return m_save; }
    ErrorBanner* errorBanner() const { return m_errorBanner; }
    // The tiles of group `group` (in the order of avatarOptionGroups).
    QList<AvatarOptionTile*> tilesOf(int group) const { return m_tiles.value(group); }

    // The save: PATCH /auth/profile {"avatar_url": key}, then the current
    // user is loaded again; on success a snack and the page closes.
    QCoro::Task<> saveAvatar(QString key);

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void build();
    void refresh();
    std::optional<AvatarSpec> currentAvatar() const;

    AppState* m_state = nullptr;
    std::optional<AvatarSpec> m_pending;
    bool m_saving = false;
    std::optional<QString> m_error;

    QStackedWidget* m_stack;
    QWidget* m_blank;
    PageScaffold* m_frame = nullptr;
    AvatarRing* m_preview = nullptr;
    QPushButton* m_random = nullptr;
    QPushButton* m_default = nullptr;
    QWidget* m_errorBox = nullptr;
    ErrorBanner* m_errorBanner = nullptr;
    BusyPushButton* m_save = nullptr;
    QList<QList<AvatarOptionTile*>> m_tiles;
};
