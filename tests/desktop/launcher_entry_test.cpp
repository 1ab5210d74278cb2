// The LauncherEntry badge as a task bar on the private session bus hears it.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusMessage>
#include <QTest>
#include <QVariantMap>

#include "platform/desktop/launcher_entry.h"

using marrowfen::Desktop::DBusLauncherEntry;
using marrowfen::Desktop::LauncherBadge;

namespace {

// Listens, on a connection of its own, for Update signals from anyone, as task bars do.
class TaskBar final : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString path;
        QString appUri;
        QVariantMap properties;
    };

    TaskBar() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("task-bar"))) {
        // An empty service and an empty path match every sender and every object; only the
        // interface and the signal name filter.
        bus_.connect(QString(), QString(), DBusLauncherEntry::interface, QStringLiteral("Update"), this,
                     SLOT(onUpdate(QDBusMessage)));
    }
    // Qt keeps a named connection in its own registry until it is dropped by name; destroying bus_
    // alone would leave it open.
    ~TaskBar() override { QDBusConnection::disconnectFromBus(QStringLiteral("task-bar")); }

    QList<Update> updates;

private slots:
    void onUpdate(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() != 2) return;
        // The nested property map arrives as an undecoded QDBusArgument, so it needs qdbus_cast to
        // become a QVariantMap.
        updates.append({message.path(), args[0].toString(), qdbus_cast<QVariantMap>(args[1])});
    }

private:
    QDBusConnection bus_;
};

}  // namespace

class LauncherEntryTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before each test function, so without a bus every one of them is skipped, also
        // those that send nothing over it.
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
    }

    void badgeReachesTheTaskBar() {
        TaskBar bar;
        DBusLauncherEntry entry(QStringLiteral("app.marrowfen.Marrowfen"));
        entry.setBadge({15, true, false});
        QTRY_COMPARE(bar.updates.size(), 1);
        const auto& first = bar.updates[0];
        QCOMPARE(first.appUri, QStringLiteral("application://app.marrowfen.Marrowfen.desktop"));
        QCOMPARE(first.path, DBusLauncherEntry::objectPath(QStringLiteral("app.marrowfen.Marrowfen")));
        QCOMPARE(first.properties.value(QStringLiteral("count")).toLongLong(), 15);
        // toLongLong would also accept a 32-bit value, so the 64-bit type sent on the wire is
        // checked by itself.
        QCOMPARE(first.properties.value(QStringLiteral("count")).metaType(), QMetaType::fromType<qlonglong>());
        QCOMPARE(first.properties.value(QStringLiteral("count-visible")).toBool(), true);
        QCOMPARE(first.properties.value(QStringLiteral("urgent")).toBool(), false);

        // The same badge again says nothing; a change does.
        entry.setBadge({15, true, false});
        entry.setBadge({4, true, true});
        QTRY_COMPARE(bar.updates.size(), 2);
        // Leaves time for a surplus third signal, which the size check above could not have seen
        // yet.
        QTest::qWait(100);
        QCOMPARE(bar.updates.size(), 2);
        QCOMPARE(bar.updates[1].properties.value(QStringLiteral("count")).toLongLong(), 4);
        QCOMPARE(bar.updates[1].properties.value(QStringLiteral("urgent")).toBool(), true);

        // A default badge hides the count, and that change is announced like any other.
        entry.setBadge({});
        QTRY_COMPARE(bar.updates.size(), 3);
        QCOMPARE(bar.updates[2].properties.value(QStringLiteral("count-visible")).toBool(), false);
    }

    void objectPathIsValidForAnyIdentifier() {
        for (const char* id : {"app.marrowfen.Marrowfen", "odd-name with spaces", ""}) {
            const QString path = DBusLauncherEntry::objectPath(QString::fromUtf8(id));
            // QDBusObjectPath discards a malformed path, so the text comes back unchanged only if
            // it was valid. Hyphens, spaces and an empty identifier are the hard cases.
            QVERIFY2(QDBusObjectPath(path).path() == path, qPrintable(path));
        }
    }

    void noBusIsHarmless() {
        DBusLauncherEntry entry(QStringLiteral("x"), QDBusConnection(QStringLiteral("no-such-connection")));
        // There is nothing to compare: the test passes if the call returns without a connection.
        entry.setBadge({1, true, true});
    }
};

QTEST_MAIN(LauncherEntryTest)
#include "launcher_entry_test.moc"
