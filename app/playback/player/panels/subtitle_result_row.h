#pragma once
// One hit of the online subtitle search: a rounded card with the release
// (left to right, at most two lines), the language and the download count,
// and a download icon; the current one (the external subtitles shown are
// this file) has a brighter fill, a brand-red border and a red check.
#include "core/models/subtitle_result.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SubtitleResultRow : public Pressable
{
    Q_OBJECT
public:
    SubtitleResultRow(const SubtitleResult& result, bool current, bool enabled, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    bool isCurrent() const { return m_current; }
    bool isTapEnabled() const { return m_enabled; }
    QString titleText() const { return m_title.text(); }
    QString detailText() const { return m_detail.text(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The search languages' names ("فارسی", "انگلیسی", "همه"); the code itself otherwise.
    static QString languageName(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textWidth(qreal width) const { return std::max<qreal>(0, width - 2 * 12 - 22 - 10); }

    TextBlock m_title;
    TextBlock m_detail;
    bool m_current;
    bool m_enabled;
};
