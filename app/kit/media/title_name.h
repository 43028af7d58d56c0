#pragma once
// A title's name in large heavy letters with a soft shadow: Latin names in
// capitals with a tight line height, Persian names as they are.
#include "core/models/title.h"
#include "kit/text/text_view.h"

#include <optional>

class TitleName : public TextView
{
    Q_OBJECT
public:
    // align: Qt::AlignLeading (the start side of the layout) or Qt::AlignHCenter.
    TitleName(const Title& title, qreal fontSize, Qt::Alignment align = Qt::AlignLeading,
              std::optional<int> maxLines = std::nullopt, QWidget* parent = nullptr);

    // The shown text: the display name with Latin letters in capitals.
    static QString nameText(const Title& title);
    // 1.35 for names with right-to-left letters, 0.95 otherwise.
    static qreal lineHeightFor(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyAlignment();
    Qt::Alignment m_align;
};
