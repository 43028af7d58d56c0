#pragma once
// Keeps the display awake while media plays: on Linux through the
// freedesktop screen-saver inhibition on the session bus. Without a session
// bus or a screen-saver service it does nothing. Released when told, and
// when it goes.
#include <QObject>
#include <optional>

class DisplayAwake : public QObject
{
    Q_OBJECT
public:
    explicit DisplayAwake(QObject* parent = nullptr);
    ~DisplayAwake() override;

    // true: inhibit the screen saver (once); false: release it.
    void setAwake(bool awake);
    bool isAwake() const { return m_wanted; }
    // Whether an inhibition is held now (its cookie arrived and was not released).
    bool isHeld() const { return m_cookie.has_value(); }

private:
    void release();

    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};
