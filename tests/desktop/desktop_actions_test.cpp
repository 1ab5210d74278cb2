/*
 * Tests FreedesktopActions end to end: its path-to-URI helpers, revealing a file through ShowItems
 * on the session bus, the fallback that hands the parent folder to a callback, and copying text.
 * The tests that use the bus share the process-wide session connection, so the reveal test must
 * give back the service name and object path it takes; the fallback test after it needs that name
 * free. Where no bus is wanted, the tests pass a connection name that was never opened.
 */
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QtTest>

#include "platform/desktop/desktop_actions.h"

using marrowfen::Desktop::FreedesktopActions;

// A stand-in file manager on the test's private session bus: it records what ShowItems got.
class StandInFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList uris;
    QString startupId;
public slots:
    void ShowItems(const QStringList& items, const QString& id) {
        uris = items;
        startupId = id;
    }
};

class DesktopActionsTest : public QObject {
    Q_OBJECT
private slots:
    void fileUriIsPercentEncoded() {
        // A raw # would start a URL fragment, so it has to become %23. Each accented letter is
        // escaped as its UTF-8 bytes: Ü gives %C3%9C.
        QCOMPARE(FreedesktopActions::fileUri(QStringLiteral("/home/sam/My Notes/Ünïcödé #1.txt")),
                 QStringLiteral("file:///home/sam/My%20Notes/%C3%9Cn%C3%AFc%C3%B6d%C3%A9%20%231.txt"));
        QCOMPARE(FreedesktopActions::parentFolderUrl(QStringLiteral("/home/sam/a b/x")),
                 QUrl::fromLocalFile(QStringLiteral("/home/sam/a b")));
        // For an item directly under the root, the parent is "/" and not an empty path.
        QCOMPARE(FreedesktopActions::parentFolderUrl(QStringLiteral("/swapfile")), QUrl::fromLocalFile("/"));
    }

    void revealCallsTheFileManager() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        StandInFileManager manager;
        // The object goes up before the name, so a caller that sees the name already finds
        // something to answer it.
        QVERIFY(bus.registerObject(FreedesktopActions::objectPath, &manager, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(FreedesktopActions::service));
        QList<QUrl> opened;
        FreedesktopActions actions(bus, [&](const QUrl& url) { opened << url; });
        actions.reveal(QStringLiteral("/home/sam/My Notes/Ünïcödé.txt"));
        // The call arrives through the event loop, which this check keeps running while it waits.
        QTRY_COMPARE(manager.uris, QStringList{"file:///home/sam/My%20Notes/%C3%9Cn%C3%AFc%C3%B6d%C3%A9.txt"});
        QCOMPARE(manager.startupId, QString());
        // Gives a wrongly triggered fallback time to show up before the list is checked for being
        // empty.
        QTest::qWait(50);
        QVERIFY(opened.isEmpty());
        bus.unregisterService(FreedesktopActions::service);
        bus.unregisterObject(FreedesktopActions::objectPath);
    }

    void withoutAFileManagerTheParentFolderOpens() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(!bus.interface()->isServiceRegistered(FreedesktopActions::service).value());
        QList<QUrl> opened;
        FreedesktopActions actions(bus, [&](const QUrl& url) { opened << url; });
        actions.reveal(QStringLiteral("/home/sam/My Notes/x.txt"));
        QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/sam/My Notes"))});
    }

    void withoutABusTheParentFolderOpens() {
        QList<QUrl> opened;
        FreedesktopActions actions(QDBusConnection(QStringLiteral("none")), [&](const QUrl& url) { opened << url; });
        actions.reveal(QStringLiteral("/srv/data/x"));
        // Compared without waiting: with no connection, the callback must have run before reveal
        // returns.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/data"))});
    }

    void copyTextReplacesTheClipboard() {
        FreedesktopActions actions(QDBusConnection(QStringLiteral("none")), [](const QUrl&) {});
        // A known earlier text proves that the copy replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        actions.copyText(QStringLiteral("/home/sam/x y"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/home/sam/x y"));
    }
};

QTEST_MAIN(DesktopActionsTest)
#include "desktop_actions_test.moc"
