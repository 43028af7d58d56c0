// The session pair through the operating system's credential store. Skipped
// where no credential store answers (scripts/test provides one).
#include "core/state/local_store.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

class TestLocalStoreKeychain : public QObject
{
    Q_OBJECT

    // A service name of its own, so that a run never touches a real session.
    const QString m_service = QStringLiteral("Quorvane-test-%1").arg(QCoreApplication::applicationPid());

private Q_SLOTS:
    void sessionSurvivesInTheCredentialStore()
    {
        auto probe = std::make_shared<KeychainSecretStore>(m_service);
        probe->setJobTimeout(std::chrono::seconds(5));
        if (!QCoro::waitFor(probe->writeSecret(QStringLiteral("probe"), QStringLiteral("x"))))
            QSKIP("No credential store answers here");
        QVERIFY(QCoro::waitFor(probe->deleteSecret(QStringLiteral("probe"))));

        QTemporaryDir dir;
        const Session session{QStringLiteral("access-1"), QStringLiteral("refresh-1")};
        {
            LocalStore store(std::make_shared<KeychainSecretStore>(m_service), dir.path());
            QCoro::waitFor(store.persistSession(session));
        }
        {
            // A new store, as at the next start: the pair comes from the credential store.
            LocalStore store(std::make_shared<KeychainSecretStore>(m_service), dir.path());
            QCOMPARE(QCoro::waitFor(store.readSession()), OptionalSession(session));
            QCoro::waitFor(store.persistSession(std::nullopt));
        }
        LocalStore store(std::make_shared<KeychainSecretStore>(m_service), dir.path());
        QVERIFY(!QCoro::waitFor(store.readSession()));
        // Nothing of the pair reached the preferences file.
        QFile file(dir.filePath(QStringLiteral("preferences.json")));
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("access-1"));
    }

    void missingSecretReadsAsNone()
    {
        KeychainSecretStore store(m_service);
        store.setJobTimeout(std::chrono::seconds(5));
        QVERIFY(!QCoro::waitFor(store.readSecret(QStringLiteral("never-written"))));
    }
};

QTEST_GUILESS_MAIN(TestLocalStoreKeychain)
#include "tst_local_store_keychain.moc"
