#pragma once
// The staff's page of one title. Until the administration panel is built it
// is a titled page that says the editor comes with the panel.
#include "kit/media/page_scaffold.h"

class AdminTitleEditor : public PageScaffold
{
    Q_OBJECT
public:
    static const QString kComingText;

    explicit AdminTitleEditor(const QString& titleId, QWidget* parent = nullptr);
    const QString& titleId() const { return m_titleId; }

private:
    QString m_titleId;
};
