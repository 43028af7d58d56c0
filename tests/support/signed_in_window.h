#pragma once
// A window holding an AppState's scope and a navigator, with the state's
// store in a temporary folder and, when an identifier is given, signed in
// against the running local service.
#include "core/shell/shell_destinations.h"
#include "core/state/app_state.h"
#include "kit/layers/navigator.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class DialogCard;

struct SignedInWindow
{
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    ShellDestinations destinations;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;

    // identifier null: signed out.
    SignedInWindow(const char* identifier, const char* password, QSize size);
    ~SignedInWindow();

    // Pushes the page without a transition on top of a plain base page (a page
    // that closes itself needs one below it).
    template <typename Page>
    Page* open(Page* page)
    {
        navigator->pushRoute(std::make_unique<Route>([page] { return page; }), false);
        QCoreApplication::processEvents();
        return page;
    }

    // The dialog on top of the navigator, when one is.
    DialogCard* dialog() const;
    // Waits up to `ms` for a dialog titled `title` on top.
    bool waitDialog(const QString& title, int ms = 5000) const;
};

// A staff member's window (1100 x 800) with a plain page open; the callbacks
// of refresh() count the refreshes they are asked for.
struct StaffWindow : SignedInWindow
{
    QPointer<QWidget> page;
    int refreshed = 0;

    explicit StaffWindow(const char* identifier = "staff", const char* password = "staff-pass-1");
    std::function<void()> refresh();
};
