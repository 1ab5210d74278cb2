// The tray icon at the protocol level, as a desktop panel sees it: a stand-in
// StatusNotifierWatcher on the private session bus comes up after the program, goes away and
// comes back under a new owner (a host restart); the item registers each time, and its
// properties and its com.canonical.dbusmenu menu answer as hosts read them. Runs on a private
// X server with no XEmbed tray, so between watchers no icon is up.

#include <QGuiApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

#include "app/shell/tray_icon.h"
#include "platform/desktop/status_notifier_item.h"
#include "platform/desktop/status_notifier_types.h"

using namespace marrowfen;
using Desktop::MenuLayoutNode;
using Desktop::StatusPixmaps;
using Desktop::StatusToolTip;

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// The watcher lives on a thread of its own with a connection of its own, started and stopped
// from the test; each start is a new connection, so a new owner of the name, as when a
// desktop's panel restarts.
class StandInWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The test reads this from the main thread while registrations arrive on the watcher's thread,
    // hence the lock and the returned copy.
    QStringList items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

    bool start() {
        {
            QMutexLocker lock(&mutex_);
            // Each start begins with an empty list, so whatever is found later was registered with
            // this watcher and not with an earlier one.
            items_.clear();
        }
        // connectToBus hands back an existing connection when the name is already in use. Counting
        // up gives watcher-1, watcher-2 and so on, so each start gets a connection, and with it a
        // bus identity, of its own.
        name_ = QStringLiteral("watcher-%1").arg(++starts_);
        auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_);
        // The object is exported before the service name is taken. An item that reacts to the name
        // appearing calls at once, and must find the object already there.
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                      QDBusConnection::ExportAllSignals) &&
               bus.registerService(QString::fromLatin1(kWatcher));
    }
    // Closing the connection makes the bus release the watcher's name, which is how the item
    // learns that the watcher has gone. start() kept only a local handle, so nothing else holds
    // the connection open.
    void stop() { QDBusConnection::disconnectFromBus(name_); }

public slots:
    // The slot's name is the D-Bus method name, so renaming it would break the protocol. Repeats
    // are appended too, which lets a test notice an item that registers twice with one watcher.
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker lock(&mutex_);
        items_.append(service);
    }
    // Takes the call and ignores it, so a host that registers gets a normal reply instead of an
    // unknown-method error.
    void RegisterStatusNotifierHost(const QString&) {}

private:
    // Mutable so that the const getter can lock it.
    mutable QMutex mutex_;
    QStringList items_;
    QString name_;
    int starts_ = 0;
};

}  // namespace

class StatusNotifierTest : public QObject {
    Q_OBJECT

    QThread watcherThread;
    // Stays null when initTestCase skips for lack of a session bus; cleanupTestCase relies on
    // that.
    StandInWatcher* watcher = nullptr;
    // QDBusConnection has no default constructor, so this starts as an unconnected handle.
    // initTestCase replaces it with a real connection, separate from the one the program uses, so
    // calls travel over the bus as a panel's would.
    QDBusConnection reader{QString()};

    void startWatcher() {
        bool started = false;
        // Runs start() on the watcher's thread and waits for it, so the captured local stays alive
        // and the result is ready for the check below. The thread's event loop must be running, or
        // this would wait forever.
        QMetaObject::invokeMethod(watcher, [&] { started = watcher->start(); }, Qt::BlockingQueuedConnection);
        QVERIFY(started);
    }
    void stopWatcher() {
        // Blocks until the connection has been dropped, but the item hears of it through the bus
        // some time later. Tests therefore poll for the change after this returns.
        QMetaObject::invokeMethod(watcher, [this] { watcher->stop(); }, Qt::BlockingQueuedConnection);
    }

    // A call from another connection, without blocking the main thread, which serves the item.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args) {
        auto message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(args);
        // The call's own limit of 5 seconds ends before the 6 seconds of waiting, so a silent
        // service normally yields an error reply. The empty message returned otherwise has the
        // invalid type, which callers comparing against ReplyMessage also treat as failure.
        QDBusPendingCall pending = reader.asyncCall(message, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) return {};
        return pending.reply();
    }
    QVariant property(const QString& service, const QString& path, const char* interface, const QString& name) {
        const QDBusMessage reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {QString::fromLatin1(interface), name});
        // A failed read gives an invalid QVariant, which the callers' comparisons then reject.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        // Properties.Get wraps its result in a D-Bus variant, so there is one more layer to take
        // off.
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QVariant itemProperty(const QString& service, const QString& name) {
        return property(service, QString::fromLatin1(Desktop::StatusNotifierItem::itemPath), kItemInterface, name);
    }
    template <typename T>
    T demarshalled(const QVariant& value) {
        T out{};
        // Structures and arrays of structures arrive as a QDBusArgument still to be decoded by the
        // type's >> operator. Anything else, including the invalid value of a failed read, leaves
        // the value-initialised result: an empty list or empty fields.
        if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> out;
        return out;
    }
    QString tooltipOf(const QString& service) {
        return demarshalled<StatusToolTip>(itemProperty(service, QStringLiteral("ToolTip"))).title;
    }

    // The opaque pixels' average colour of the largest image.
    static QColor inkOf(const StatusPixmaps& pixmaps) {
        const Desktop::StatusPixmap* largest = nullptr;
        // The first image is taken to start with; after that only a strictly wider one replaces
        // it.
        for (const auto& p : pixmaps)
            if (!largest || p.width > largest->width) largest = &p;
        if (!largest) return {};
        long r = 0, g = 0, b = 0, n = 0;
        // Each pixel is four bytes in the order alpha, red, green, blue. The bound ignores an
        // incomplete last pixel: with 10 bytes, the passes at 0 and 4 run and the one at 8 does
        // not, since 11 is past the end.
        for (int i = 0; i + 3 < largest->argb.size(); i += 4) {
            // Leaves out soft edges and the transparent background, whose colour values would pull
            // the average away from the drawn colour.
            if (uchar(largest->argb[i]) < 200) continue;
            r += uchar(largest->argb[i + 1]);
            g += uchar(largest->argb[i + 2]);
            b += uchar(largest->argb[i + 3]);
            ++n;
        }
        // With no opaque pixel there is nothing to divide by; the invalid colour returned lets
        // callers tell this from black.
        if (n == 0) return {};
        return QColor(int(r / n), int(g / n), int(b / n));
    }
    QColor ink(const QString& service) {
        return inkOf(demarshalled<StatusPixmaps>(itemProperty(service, QStringLiteral("IconPixmap"))));
    }

    // The item's registration with the current watcher: exactly our bus name, once.
    void expectRegistered(const TrayIcon& tray) {
        // Registration arrives through the bus, so it is polled for up to 5 seconds. The tray's
        // own state is polled separately because it may follow only after the watcher has recorded
        // the item.
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 5000);
        QCOMPARE(watcher->items().first(), tray.statusItem()->serviceName());
        QTRY_VERIFY_WITH_TIMEOUT(tray.available(), 5000);
    }

private slots:
    void initTestCase() {
        // A skip here skips the whole class, before anything has been created.
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus");
        Desktop::registerStatusNotifierTypes();
        // Created without a parent, since Qt refuses to move an object that has one to another
        // thread.
        watcher = new StandInWatcher;
        watcher->moveToThread(&watcherThread);
        watcherThread.start();
        reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
    }

    void cleanupTestCase() {
        if (!watcher) return;
        // A QObject has to be deleted on the thread it lives on, so this happens there while its
        // event loop still runs. Only then is the loop told to quit, and wait() makes sure the
        // thread has ended before the QThread member is destroyed.
        QMetaObject::invokeMethod(watcher, [this] { delete watcher; }, Qt::BlockingQueuedConnection);
        watcherThread.quit();
        watcherThread.wait();
    }

    // No watcher at start, one later, gone, then back under a new owner: registered each time,
    // and only while a watcher holds it does the tray count as there.
    void registersWheneverAWatcherAppears() {
        TrayIcon tray;
        QSignalSpy changes(&tray, &TrayHost::availableChanged);
        TrayIconState ok;
        ok.tooltip = QStringLiteral("45.2 GB free of 500 GB");
        // The state is given before install(), so the tooltip read back in the loop shows that it
        // was kept until a host could ask for it.
        tray.show(ok);
        tray.install();
        // Copied because it is needed again after remove(), to check that the name has left the
        // bus.
        const QString service = tray.statusItem()->serviceName();
        QVERIFY(service.startsWith(QLatin1String("org.kde.StatusNotifierItem-")));
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(service));
        QVERIFY(!tray.available());  // no watcher, no XEmbed tray on this display

        for (int round = 0; round < 2; ++round) {
            startWatcher();
            expectRegistered(tray);
            // Each round adds one change up and one down: the count is 1 then 2 in round 0, and 3
            // then 4 in round 1. A repeated signal without a real change would break these
            // numbers.
            QCOMPARE(changes.count(), 2 * round + 1);
            QCOMPARE(tooltipOf(service), *ok.tooltip);
            stopWatcher();
            QTRY_VERIFY_WITH_TIMEOUT(!tray.available(), 5000);
            QCOMPARE(changes.count(), 2 * round + 2);
        }
        // A third watcher stays up while the tray is removed, so the loss of availability below
        // comes from remove() and not from a watcher leaving.
        startWatcher();
        expectRegistered(tray);

        tray.remove();
        QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 5000);
        QVERIFY(!tray.available());
        stopWatcher();
    }

    // What a host reads: every property of the item, icons at each size, the level's colour.
    void itemPropertiesAnswer() {
        startWatcher();
        TrayIcon tray;
        tray.install();
        expectRegistered(tray);
        const QString service = tray.statusItem()->serviceName();

        const QDBusMessage all = call(service, QString::fromLatin1(Desktop::StatusNotifierItem::itemPath),
                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                                      {QString::fromLatin1(kItemInterface)});
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        // The a{sv} map arrives undecoded; qdbus_cast turns it into a QVariantMap with the
        // variants inside unwrapped.
        const QVariantMap props = qdbus_cast<QVariantMap>(all.arguments().first());
        for (const char* name : {"Category", "Id", "Title", "Status", "WindowId", "IconName", "IconPixmap",
                                 "OverlayIconName", "AttentionIconName", "ToolTip", "ItemIsMenu", "Menu"})
            QVERIFY2(props.contains(QString::fromLatin1(name)), name);
        QCOMPARE(props.value(QStringLiteral("Id")).toString(), QStringLiteral("marrowfen"));
        QCOMPARE(props.value(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
        QCOMPARE(props.value(QStringLiteral("Title")).toString(), QStringLiteral("Marrowfen"));
        QCOMPARE(props.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(props.value(QStringLiteral("ItemIsMenu")).toBool(), false);
        QCOMPARE(props.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));

        // Hosts that build their proxies from introspection see the types the hosts expect.
        const QString itemXml = call(service, QString::fromLatin1(Desktop::StatusNotifierItem::itemPath),
                                     QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                     QStringLiteral("Introspect"), {})
                                    .arguments()
                                    .value(0)
                                    .toString();
        // The x delimiter is needed because types such as "(sa(iiay)ss)" contain a bracket
        // followed by a quote, which would end a plain raw string. The property lines stop before
        // the end of the tag, so either a closed tag or one with annotations inside will match.
        for (const char* line : {R"x(<property name="IconPixmap" type="a(iiay)" access="read")x",
                                 R"x(<property name="ToolTip" type="(sa(iiay)ss)" access="read")x",
                                 R"x(<property name="Menu" type="o" access="read")x", R"x(<method name="Activate">)x",
                                 R"x(<signal name="NewIcon">)x"})
            QVERIFY2(itemXml.contains(QString::fromLatin1(line)), line);

        // One square image per size a tray asks for, at scale 1 and 2, each w*h*4 bytes.
        const auto pixmaps = demarshalled<StatusPixmaps>(itemProperty(service, QStringLiteral("IconPixmap")));
        QList<int> widths;
        for (const auto& p : pixmaps) {
            QCOMPARE(p.height, p.width);
            // A 16 by 16 image must hold exactly 1024 bytes, with no padding between rows.
            QCOMPARE(p.argb.size(), p.width * p.height * 4);
            widths.append(p.width);
        }
        // 44, 64 and 96 are the doubles of 22, 32 and 48; 32 and 48 also serve as the doubles of
        // 16 and 24. Further sizes would be accepted, since only presence is checked.
        for (int size : {16, 22, 24, 32, 44, 48, 64, 96}) QVERIFY2(widths.contains(size), qPrintable(QString::number(size)));

        // A new reading: NewToolTip and NewIcon, and the host's next read has the new state.
        TrayIconState plain;
        plain.tooltip = QStringLiteral("45.2 GB free of 500 GB");
        tray.show(plain);
        QTRY_COMPARE_WITH_TIMEOUT(tooltipOf(service), *plain.tooltip, 5000);
        // Kept as the reference for the critical icon below. Red and green close together stand
        // for a colourless icon.
        const QColor neutral = ink(service);
        QVERIFY(neutral.isValid());
        QVERIFY2(qAbs(neutral.red() - neutral.green()) < 30, qPrintable(neutral.name()));

        TrayIconState critical = plain;
        critical.variant = StatusIconVariant::figure;
        critical.tint = SpaceLevel::critical;
        critical.figure = QStringLiteral("9.8");
        critical.tooltip.reset();  // a reading without a tooltip keeps the last one
        tray.show(critical);
        QColor red;
        // The property is read again on each try until a valid colour differs from the neutral
        // one. The assignment inside the condition keeps the last reading for the check that
        // follows.
        QTRY_VERIFY_WITH_TIMEOUT((red = ink(service)).isValid() && red != neutral, 5000);
        // Asks for a clear lead of red over both other channels instead of an exact shade, as the
        // average shifts with how the figure is drawn.
        QVERIFY2(red.red() > red.green() + 60 && red.red() > red.blue() + 60, qPrintable(red.name()));
        QCOMPARE(tooltipOf(service), *plain.tooltip);

        // Activate and SecondaryActivate open the panel under the host's point, or at the
        // pointer when it gives none; Scroll does nothing.
        QSignalSpy clicks(&tray, &TrayHost::activated);
        const QString path = QString::fromLatin1(Desktop::StatusNotifierItem::itemPath);
        const QString iface = QString::fromLatin1(kItemInterface);
        QCOMPARE(call(service, path, iface, QStringLiteral("Activate"), {1200, 12}).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(clicks.count(), 1);
        // The host sends only a point, so the geometry is a rectangle of one pixel at 1200, 12.
        QCOMPARE(tray.iconGeometry(), std::optional(QRect(1200, 12, 1, 1)));
        call(service, path, iface, QStringLiteral("SecondaryActivate"), {0, 0});
        QTRY_COMPARE(clicks.count(), 2);
        // The point 0, 0 counts as no position, and the earlier one must not linger.
        QVERIFY(!tray.iconGeometry());
        QCOMPARE(call(service, path, iface, QStringLiteral("Scroll"), {120, QStringLiteral("vertical")}).type(),
                 QDBusMessage::ReplyMessage);
        // A signal that should not come cannot be waited for, so this leaves the event loop 50 ms
        // to deliver a stray one before the count is checked.
        QTest::qWait(50);
        QCOMPARE(clicks.count(), 2);

        tray.remove();
        stopWatcher();
    }

    // The menu over com.canonical.dbusmenu: the three entries and a separator, their
    // properties, and a click on each reaching the shell.
    void menuAnswers() {
        startWatcher();
        TrayIcon tray;
        tray.install();
        expectRegistered(tray);
        const QString service = tray.statusItem()->serviceName();
        // The path is taken from the item's Menu property, the way a host finds the menu, instead
        // of being written out here.
        const QString menuPath = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        const QString iface = QString::fromLatin1(kMenuInterface);

        QCOMPARE(property(service, menuPath, kMenuInterface, QStringLiteral("Version")).toUInt(), 3u);
        QCOMPARE(property(service, menuPath, kMenuInterface, QStringLiteral("Status")).toString(),
                 QStringLiteral("normal"));

        const QString menuXml = call(service, menuPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                     QStringLiteral("Introspect"), {})
                                    .arguments()
                                    .value(0)
                                    .toString();
        for (const char* line : {R"x(<arg name="layout" type="(ia{sv}av)" direction="out"/>)x",
                                 R"x(<arg type="a(ia{sv})" direction="out"/>)x", R"x(<signal name="LayoutUpdated">)x",
                                 R"x(<property name="Version" type="u" access="read")x"})
            QVERIFY2(menuXml.contains(QString::fromLatin1(line)), qPrintable(QString::fromLatin1(line) + menuXml));

        // Starts at the root, id 0. Depth -1 asks for the whole tree, and the empty list asks for
        // all properties.
        const QDBusMessage layout =
            call(service, menuPath, iface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(layout.signature(), QStringLiteral("u(ia{sv}av)"));
        // Argument 0 is the layout's revision number, the u in the signature; the tree itself is
        // argument 1.
        const auto root = demarshalled<MenuLayoutNode>(layout.arguments().at(1));
        QCOMPARE(root.id, 0);
        QCOMPARE(root.properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
        QCOMPARE(root.children.size(), 4);
        // In menu order, with the entry without a label standing for the separator. The ids used
        // below run from 1 to 4, so the entry with id n has its label at n - 1.
        const QStringList labels{QStringLiteral("Settings…"), QStringLiteral("About Marrowfen"), QString(),
                                 QStringLiteral("Quit Marrowfen")};
        for (int i = 0; i < 4; ++i) {
            const MenuLayoutNode& entry = root.children.at(i);
            QVERIFY(entry.children.isEmpty());
            if (labels.at(i).isEmpty()) {
                QCOMPARE(entry.properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
            } else {
                QCOMPARE(entry.properties.value(QStringLiteral("label")).toString(), labels.at(i));
                QCOMPARE(entry.properties.value(QStringLiteral("enabled")).toBool(), true);
            }
        }
        // Depth 0 is the node alone; a property list narrows what comes back.
        const auto alone = demarshalled<MenuLayoutNode>(
            call(service, menuPath, iface, QStringLiteral("GetLayout"), {0, 0, QStringList()}).arguments().at(1));
        QVERIFY(alone.children.isEmpty());
        // The id list is wrapped with fromValue so that it travels as an array of integers. Id 99
        // does not exist and is left out of the answer, so three ids give two results.
        const QDBusMessage group = call(service, menuPath, iface, QStringLiteral("GetGroupProperties"),
                                        {QVariant::fromValue(QList<int>{1, 4, 99}),
                                         QStringList{QStringLiteral("label")}});
        QCOMPARE(group.signature(), QStringLiteral("a(ia{sv})"));
        const auto entries = demarshalled<Desktop::MenuItemPropertiesList>(group.arguments().first());
        QCOMPARE(entries.size(), 2);
        // Comparing the whole map shows that only the requested label came back. The second result
        // is id 4, the quit entry.
        QCOMPARE(entries.at(1).properties, (QVariantMap{{QStringLiteral("label"), labels.at(3)}}));
        const QDBusMessage label =
            call(service, menuPath, iface, QStringLiteral("GetProperty"), {2, QStringLiteral("label")});
        QCOMPARE(label.arguments().first().value<QDBusVariant>().variant().toString(), labels.at(1));
        // Unknown entries are errors, not empty answers.
        QCOMPARE(call(service, menuPath, iface, QStringLiteral("GetProperty"), {99, QStringLiteral("label")}).type(),
                 QDBusMessage::ErrorMessage);
        // The argument types must give the signature isvu: the data needs the QDBusVariant wrapper
        // to be sent as a variant, and 0u makes the timestamp unsigned.
        QCOMPARE(call(service, menuPath, iface, QStringLiteral("Event"),
                      {99, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u})
                     .type(),
                 QDBusMessage::ErrorMessage);
        // False tells the host that the layout it already has is current and need not be fetched
        // again.
        QCOMPARE(call(service, menuPath, iface, QStringLiteral("AboutToShow"), {0}).arguments().first().toBool(),
                 false);

        QSignalSpy settings(&tray, &TrayHost::settingsChosen);
        QSignalSpy about(&tray, &TrayHost::aboutChosen);
        QSignalSpy quit(&tray, &TrayHost::quitChosen);
        QSignalSpy clicks(&tray, &TrayHost::activated);
        auto click = [&](int id) {
            return call(service, menuPath, iface, QStringLiteral("Event"),
                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u})
                .type();
        };
        QCOMPARE(click(1), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(settings.count(), 1);
        click(2);
        QTRY_COMPARE(about.count(), 1);
        click(3);  // the separator
        click(4);
        // The clicks are sent one after another, each waiting for its reply. Once quit has
        // arrived, the unchanged counts below show that the separator chose nothing, and the zero
        // shows that menu clicks do not also open the panel.
        QTRY_COMPARE(quit.count(), 1);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(about.count(), 1);
        QCOMPARE(clicks.count(), 0);
        // A hovered entry is no click.
        call(service, menuPath, iface, QStringLiteral("Event"),
             {1, QStringLiteral("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTest::qWait(50);
        QCOMPARE(settings.count(), 1);

        tray.remove();
        stopWatcher();
    }
};

int main(int argc, char** argv) {
    // Written out instead of using QTEST_MAIN so that the application's names are set before the
    // first tray icon is made. The application object comes first because the tests depend on its
    // event loop.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Marrowfen"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Marrowfen"));
    StatusNotifierTest test;
    // Returns the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "status_notifier_test.moc"
