/*
 * Builds the state first, then the window over it, and blocks on each asynchronous step so that a
 * test starts from a settled state. The navigator belongs to the window as its child, and both the
 * base page laid here and later pages go through its route stack. The dialog helpers look only at
 * the top route of that stack.
 */
#include "support/signed_in_window.h"
#include "core/service/auth_api.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "core/service/secret_store.h"
#include "library/downloads/downloads_folder.h"
#include "kit/layers/dialog_card.h"
#include "support/outcome.h"

#include <QTest>
#include <QVBoxLayout>

SignedInWindow::SignedInWindow(const char* identifier, const char* password, QSize size)
{
    state = std::make_unique<AppState>(
        std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), dir.filePath(QStringLiteral("app"))),
        std::make_shared<DownloadsFolder>(dir.filePath(QStringLiteral("downloads"))));
    // The restore must end before the sign-in below starts, as both work on the same state.
    QCoro::waitFor(state->restored().wait());
    if (identifier) {
        // A refused sign-in (an unverified account, a wrong password) throws: QCoro::waitFor would
        // then never return, so the refusal is caught and reported and the window stays signed out.
        const Outcome<Json> signedIn = waitForOutcome(
            AuthApi(state->apiClient()).login(QString::fromUtf8(identifier), QString::fromUtf8(password), Json::object()));
        if (signedIn.data)
            QCoro::waitFor(state->completeSignIn(*signedIn.data));
        else
            qWarning("Signing in as %s was refused: %s", identifier,
                     signedIn.error ? qPrintable(signedIn.error->message()) : "no answer");
    }
    window = std::make_unique<QWidget>();
    window->resize(size);
    provideAppState(window.get(), state.get());
    installDestinations(window.get(), &destinations);
    navigator = new Navigator(window.get());
    auto* box = new QVBoxLayout(window.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(navigator);
    window->show();
    navigator->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
}

SignedInWindow::~SignedInWindow()
{
    // Widgets go first, while the state and folder still exist; the wait then lets events left by
    // their destruction run. The navigator pointer dangles from here on.
    window.reset();
    QTest::qWait(0);
}

DialogCard* SignedInWindow::dialog() const
{
    Route* top = navigator->topRoute();
    return top ? qobject_cast<DialogCard*>(top->page()) : nullptr;
}

bool SignedInWindow::waitDialog(const QString& title, int ms) const
{
    // Looks up the top page afresh on each poll, so a dialog with another title just keeps it
    // waiting.
    return QTest::qWaitFor([&] { return dialog() && dialog()->title() == title; }, ms);
}

StaffWindow::StaffWindow(const char* identifier, const char* password)
    : SignedInWindow(identifier, password, QSize(1100, 800))
{
    page = open(new QWidget);
}

std::function<void()> StaffWindow::refresh()
{
    // The callback holds this object's address, so it must not be called after the window is gone.
    return [this] { ++refreshed; };
}
