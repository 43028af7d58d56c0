#pragma once
// The wide hero's details of one slide: the kind line, the name, the facts
// and synopsis once the title's details are cached (fading in), and the
// buttons. The block never takes the focus itself; its buttons do.
#include "catalogue/hero/hero_layout.h"
#include "core/models/title.h"

#include <QWidget>
#include <functional>
#include <optional>

class AnimatedSizeBox;
class FadeSlideIn;
class IconLabelButton;
class SecondaryButton;
class QVBoxLayout;

struct HeroActions
{
    std::function<void(const Title&)> play;
    std::function<void(const Title&)> more;
    std::function<void(const Title&)> myList;
};

class HeroDetails : public QWidget
{
    Q_OBJECT
public:
    static const QString kMoreInfo;
    static const QString kPlay;
    static const QString kAddTooltip;
    static const QString kRemoveTooltip;

    // `detailed`: the cached detailed copy of the slide, when there is one.
    HeroDetails(const Title& slide, const std::optional<Title>& detailed, bool inMyList, const HeroLayout& layout,
                qreal windowWidth, HeroActions actions, QWidget* parent = nullptr);

    QString titleId() const { return m_slide.id; }
    // Takes newly cached details and the my-list flag in place.
    void setDetails(const std::optional<Title>& detailed, bool inMyList);
    bool showsExtra() const { return m_extra != nullptr; }
    // The box of the facts and synopsis (its height follows them over 280 ms) and their entrance.
    AnimatedSizeBox* extraBox() const { return m_extraSlot; }
    FadeSlideIn* extraEntrance() const { return m_extra; }
    // The genre names and the synopsis shown (empty while hidden).
    QString genresText() const { return m_genres; }
    QString overviewText() const { return m_overview; }
    QStringList buttonLabels() const;

private:
    Title shown() const { return m_detailed.value_or(m_slide); }
    // `arriving`: the details came after the slide was shown, and fade in.
    void buildExtra(bool arriving);
    void buildButtons();

    Title m_slide;
    std::optional<Title> m_detailed;
    bool m_inMyList;
    HeroLayout m_layout;
    qreal m_windowWidth;
    HeroActions m_actions;
    QVBoxLayout* m_column;
    AnimatedSizeBox* m_extraSlot;
    FadeSlideIn* m_extra = nullptr;
    QWidget* m_buttons = nullptr;
    SecondaryButton* m_myListButton = nullptr;
    QString m_genres;
    QString m_overview;
};
