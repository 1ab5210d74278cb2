// The tray icon at the protocol level: a stand-in StatusNotifierWatcher (with a host) on the
// private session bus sees the item register and reads its title, tooltip and icon, as a
// desktop panel does. Runs on a private X server, where Qt picks StatusNotifierItem because a
// watcher with a host is up before the first icon is made.

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <memory>

#include "app/shell/tray_icon.h"

using namespace marrowfen;

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// The watcher lives on a thread of its own with its own connection, so Qt's blocking question
// "is a host registered?" from the main thread gets an answer.
class StandInWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

    bool start() {
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher")));
        return bus_->registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportAllSignals) &&
               bus_->registerService(QString::fromLatin1(kWatcher));
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker lock(&mutex_);
        items_.append(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex mutex_;
    QStringList items_;
    std::unique_ptr<QDBusConnection> bus_;
};

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;  // network byte order
};

QList<Pixmap> pixmapsFrom(const QDBusArgument& argument) {
    QList<Pixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap p;
        argument.beginStructure();
        argument >> p.width >> p.height >> p.argb;
        argument.endStructure();
        pixmaps.append(p);
    }
    argument.endArray();
    return pixmaps;
}

// The opaque pixels' average colour of the largest pixmap.
QColor inkOf(const QList<Pixmap>& pixmaps) {
    const Pixmap* largest = nullptr;
    for (const Pixmap& p : pixmaps)
        if (!largest || p.width > largest->width) largest = &p;
    if (!largest) return {};
    long r = 0, g = 0, b = 0, n = 0;
    for (int i = 0; i + 3 < largest->argb.size(); i += 4) {
        if (uchar(largest->argb[i]) < 200) continue;
        r += uchar(largest->argb[i + 1]);
        g += uchar(largest->argb[i + 2]);
        b += uchar(largest->argb[i + 3]);
        ++n;
    }
    if (n == 0) return {};
    return QColor(int(r / n), int(g / n), int(b / n));
}

}  // namespace

class StatusNotifierTest : public QObject {
    Q_OBJECT

    QThread watcherThread;
    StandInWatcher* watcher = nullptr;
    QDBusConnection reader{QString()};

    // Reads a property of the item without blocking the main thread, which serves the item.
    QVariant property(const QString& service, const QString& name) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("Get"));
        call << QString::fromLatin1(kItemInterface) << name;
        QDBusPendingCall pending = reader.asyncCall(call, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) return {};
        QDBusPendingReply<QDBusVariant> reply = pending;
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    // Whether the item's tooltip (title or text) holds `text`.
    bool tooltipSays(const QString& service, const QString& text) {
        const QDBusArgument arg = property(service, QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName, title, body;
        arg.beginStructure();
        arg >> iconName;
        (void)pixmapsFrom(arg);
        arg >> title >> body;
        arg.endStructure();
        return title.contains(text) || body.contains(text);
    }

    QColor ink(const QString& service) {
        return inkOf(pixmapsFrom(property(service, QStringLiteral("IconPixmap")).value<QDBusArgument>()));
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus");
        watcher = new StandInWatcher;
        watcher->moveToThread(&watcherThread);
        watcherThread.start();
        bool started = false;
        QMetaObject::invokeMethod(watcher, [&] { started = watcher->start(); }, Qt::BlockingQueuedConnection);
        QVERIFY(started);
        reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
    }

    void cleanupTestCase() {
        if (!watcher) return;
        QMetaObject::invokeMethod(watcher, [this] { delete watcher; }, Qt::BlockingQueuedConnection);
        watcherThread.quit();
        watcherThread.wait();
    }

    void itemRegistersWithTitleTooltipAndLevelColour() {
        TrayIcon tray;
        QVERIFY(tray.available());
        tray.install();
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 5000);
        const QString service = watcher->items().first();
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(service));
        // No geometry over this protocol: the panel opens at the pointer.
        QVERIFY(!tray.iconGeometry());

        QCOMPARE(property(service, QStringLiteral("Title")).toString(), QStringLiteral("Marrowfen"));

        StatusItemState ok;
        ok.variant = StatusIconVariant::logo;
        ok.tooltip = QStringLiteral("45.2 GB free of 500 GB");
        tray.show(ok);
        QTRY_VERIFY_WITH_TIMEOUT(tooltipSays(service, *ok.tooltip), 5000);
        const QColor plain = ink(service);
        QVERIFY(plain.isValid());

        StatusItemState critical = ok;
        critical.variant = StatusIconVariant::figure;
        critical.tint = SpaceLevel::critical;
        critical.figure = QStringLiteral("9.8");
        tray.show(critical);
        QColor red;
        QTRY_VERIFY_WITH_TIMEOUT((red = ink(service)).isValid() && red != plain, 5000);
        QVERIFY2(red.red() > red.green() + 60 && red.red() > red.blue() + 60, qPrintable(red.name()));
        QVERIFY2(qAbs(plain.red() - plain.green()) < 30, qPrintable(plain.name()));  // ok is neutral

        tray.remove();
        QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 5000);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowfen"));
    QApplication::setApplicationDisplayName(QStringLiteral("Marrowfen"));
    StatusNotifierTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "status_notifier_test.moc"
