#pragma once
// The top of the title page: the poster's blurred backdrop moving with the
// page at 60 % of its speed (and stretching into the gap while the page is
// pulled past its top), the poster, the shades that melt the header into the
// page and, on wide windows, the name with the play and my-list buttons.
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BackdropImageLayer;
class FadeSlideIn;
class HiddenRelease;
class IconLabelButton;
class PlayButton;
class PosterFrame;
class QHBoxLayout;
class TitleName;

// What the page hands the header on every rebuild.
struct TitleHeaderData
{
    Title title;
    qreal height = 0;       // H, the header's height at rest
    qreal gutter = 0;
    bool wide = true;
    qreal topInset = 0;     // the top safe-area inset plus the top bar's height
    QString playLabel;
    bool inMyList = false;
};

class TitleHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kParallax = 0.4;
    static constexpr int kTitleMaxWidth = 460;
    static constexpr qreal kMyListSize = 46;

    TitleHeader(const TitleHeaderData& data, const std::optional<PosterHeroSpec>& hero, QWidget* parent = nullptr);
    ~TitleHeader() override;

    void setData(const TitleHeaderData& data);
    const TitleHeaderData& data() const { return m_data; }
    // The page's offset: the scroll value, negative while the page is pulled
    // past its top (the header then grows by the pull).
    void setScrollOffset(qreal offset);
    qreal scrollOffset() const { return m_offset; }

    std::function<void()> onPlay;
    std::function<void()> onToggleMyList;

    // Where the backdrop is drawn in the header's box for a width, the rest
    // height H and a page offset.
    static QRectF backdropRect(qreal width, qreal height, qreal offset);
    static qreal wideTitlePosterWidth(qreal height);
    static qreal compactPosterWidth(qreal height, qreal topInset);

    PosterFrame* posterFrame() const { return m_poster; }
    // Wide only (null on compact headers, and the play button without links).
    PlayButton* playButton() const { return m_play; }
    IconLabelButton* myListButton() const { return m_myList; }
    QWidget* titleBlock() const;

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTitleBlock();
    void updateButtons();
    void place();
    void refreshBackdropCache();
    void refreshShadeCache();
    void paintShades(QPainter& painter, const QRectF& box) const;
    // The header at rest (the backdrop with its shades), kept across pages
    // for its picture and size; null while the picture has not arrived.
    QPixmap restPicture() const;
    void releasePictures();
    qreal posterWidth() const;

    TitleHeaderData m_data;
    qreal m_offset = 0;
    BackdropImageLayer* m_backdrop = nullptr;
    QString m_backdropUrl;
    PosterFrame* m_poster = nullptr;
    QPointer<FadeSlideIn> m_block;
    QWidget* m_blockContent = nullptr;
    TitleName* m_name = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    PlayButton* m_play = nullptr;
    IconLabelButton* m_myList = nullptr;
    QPixmap m_backdropCache; // the backdrop at the rest size
    bool m_backdropDirty = true;
    QPixmap m_shadeCache;    // the shades at the rest size
    bool m_shadeDirty = true;
    QPixmap m_restPicture;   // the backdrop with its shades, at rest
    std::unique_ptr<HiddenRelease> m_release;
};
