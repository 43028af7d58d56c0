#pragma once
// "دنبال کردن / لغو": signs the viewer in when needed, toggles the follow on
// the service (busy for exactly that request) and then runs the page's
// reload, whether the request worked or not.
#include "kit/controls/primary_button.h"

#include <QCoro/QCoroTask>

class PlaylistFollowButton : public PrimaryButton
{
    Q_OBJECT
public:
    static const QString kLabel;

    PlaylistFollowButton(QString playlistId, std::function<void()> onChanged, QWidget* parent = nullptr);

    QCoro::Task<> follow();

private:
    QString m_id;
    std::function<void()> m_onChanged;
};
