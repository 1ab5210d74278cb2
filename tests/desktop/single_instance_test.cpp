// One copy per session: the bus name, and the lock with its socket where there is no bus.
// The second copy claims from a thread of its own, as a second process would, while the
// first serves its event loop.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <future>
#include <memory>

#include "platform/desktop/single_instance.h"
#include "support/temp_tree.h"

using marrowfen::Desktop::DBusSingleInstance;
using marrowfen::Desktop::LockFileSingleInstance;
using marrowfen::Desktop::SingleInstance;
using Claim = SingleInstance::Claim;

namespace {

const QString kId = QStringLiteral("app.marrowfen.Marrowfen");

// Runs `claim` for a second copy on another thread and waits for it, serving events meanwhile.
Claim secondCopy(std::function<Claim()> claim) {
    auto result = std::async(std::launch::async, std::move(claim));
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}

Claim secondOnBus(const QString& connectionName) {
    return secondCopy([connectionName] {
        Claim claim;
        {
            auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            DBusSingleInstance second(kId, bus);
            claim = second.claim();
        }
        QDBusConnection::disconnectFromBus(connectionName);
        return claim;
    });
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void busNameHandsOver() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
        {
            DBusSingleInstance first(kId);
            QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
            QCOMPARE(first.claim(), Claim::first);
            QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kId));

            QCOMPARE(secondOnBus(QStringLiteral("second")), Claim::handedOver);
            QTRY_COMPARE(reopen.size(), 1);
            QCOMPARE(secondOnBus(QStringLiteral("third")), Claim::handedOver);
            QTRY_COMPARE(reopen.size(), 2);
        }
        // The first copy ended: the next one runs.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kId));
        DBusSingleInstance next(kId);
        QCOMPARE(next.claim(), Claim::first);
    }

    void aNameOwnerThatDoesNotAnswerIsAFailure() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
        // Someone owns the name but serves no application object.
        auto squatter = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("squatter"));
        QVERIFY(squatter.registerService(kId));
        QCOMPARE(secondOnBus(QStringLiteral("late")), Claim::failed);
        squatter.unregisterService(kId);
        QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
    }

    void lockAndSocketHandOver() {
        marrowfen::testing::TempTree tree;
        const QString folder = QString::fromStdString(tree.at("run"));
        // A socket file left by a copy that crashed does not stand in the way.
        QDir().mkpath(folder);
        QFile stale(folder + QStringLiteral("/") + kId + QStringLiteral(".socket"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        {
            LockFileSingleInstance first(kId, folder);
            QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
            QCOMPARE(first.claim(), Claim::first);
            const auto second = [folder] { return LockFileSingleInstance(kId, folder).claim(); };
            QCOMPARE(secondCopy(second), Claim::handedOver);
            QTRY_COMPARE(reopen.size(), 1);
            QCOMPARE(secondCopy(second), Claim::handedOver);
            QTRY_COMPARE(reopen.size(), 2);
            QVERIFY((QFile::permissions(folder + QStringLiteral("/") + kId + QStringLiteral(".socket")) &
                     (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)) == 0);
        }
        // The lock went with the first copy.
        LockFileSingleInstance next(kId, folder);
        QCOMPARE(next.claim(), Claim::first);
    }

    void strayTalkOnTheSocketIsNotAReopen() {
        marrowfen::testing::TempTree tree;
        const QString folder = QString::fromStdString(tree.at("run"));
        LockFileSingleInstance first(kId, folder);
        QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
        QCOMPARE(first.claim(), Claim::first);
        QLocalSocket socket;
        socket.connectToServer(folder + QStringLiteral("/") + kId + QStringLiteral(".socket"));
        QVERIFY(socket.waitForConnected(2000));
        socket.write(QByteArray(200, 'x'));
        socket.flush();
        QTest::qWait(200);
        QCOMPARE(reopen.size(), 0);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
