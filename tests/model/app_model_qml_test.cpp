// The model as QML sees it: a real AppModel with test services, read and driven from a QML
// component by property, role and operation names only.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

#include "model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::settle;
using marrowfen::testing::snapshotOf;

namespace {

// Decimal, like the sizes shown to the user: 90 * MB appears as "90 MB" on the card.
constexpr int64_t MB = 1'000'000;

// The readonly properties are bindings, so each one follows the model only if the C++ property
// notifies its changes; a missing signal would leave an old value here. Names are looked up when
// the code runs, so a renamed property, role or operation fails this test, not the build. The 2
// written by showFiles() must match Tab::files.
const char* const probe = R"(
import QtQml
import QtQml.Models

QtObject {
    id: root
    required property QtObject app

    readonly property bool hasVolume: app.space.hasVolume
    readonly property double free: app.space.volume.free
    readonly property string volumeName: app.space.volume.name
    readonly property int level: app.space.level
    readonly property int tab: app.navigation.tab
    readonly property bool hasSnapshot: app.snapshots.hasSnapshot
    readonly property double fileCount: app.snapshots.snapshot.fileCount
    readonly property string rootPath: app.snapshots.snapshot.rootPath
    readonly property bool scanning: app.scanning.hasScanProgress
    readonly property int fileRows: app.lists.largestFiles.count
    readonly property bool cardShown: app.cleanups.confirmation.active
    readonly property string cardTitle: app.cleanups.confirmation.title
    readonly property string cardSubject: app.cleanups.confirmation.subject

    // Rows read through their role names, as a view's delegate does.
    property Instantiator files: Instantiator {
        model: root.app.lists.largestFiles
        delegate: QtObject {
            required property string path
            required property string name
            required property double size
        }
    }
    function filePath(row) { return files.objectAt(row).path }
    function fileName(row) { return files.objectAt(row).name }
    function fileSize(row) { return files.objectAt(row).size }

    function showFiles() { app.navigation.tab = 2 }
    function scan() { app.scanning.scan() }
    function cancelScan() { app.scanning.cancelScan() }
    function confirmDelete(row) {
        const item = app.lists.largestFiles.get(row)
        app.cleanups.confirmDelete(item.path, item.name, item.size)
    }
    function confirm() { app.cleanups.confirmation.confirm() }
    function running(path) { return app.cleanups.isRunning(path) }
}
)";

}  // namespace

// The checks go both ways: QML reads what C++ has set, and C++ sees what QML has written or
// called. It is one long test because each step builds on the state left by the one before.
class AppModelQmlTest : public QObject {
    Q_OBJECT

private slots:
    // The card's text contains a formatted size, so the locale is fixed before any is built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void viewsReadAndDriveTheModelByName() {
        ModelHarness h(std::nullopt, [](ModelServices& services) { services.notifier = nullptr; });
        AppModel& m = *h.model;
        // The level is compared as a number in QML, so a reading that is clearly low is used
        // instead of one that could match a default.
        h.reading = VolumeStatus{"Data", 500'000 * MB, 15'000 * MB};  // low against 20 GB
        m.space()->refreshVolume();
        // Only big.mov exists on disk, with 4096 bytes, while the snapshot below gives it 90 MB.
        // The list and the card must show the snapshot's size, and the deletion must act on the
        // real file. b.iso is in the snapshot only, as a second row to sort against.
        h.tree.file("home/Videos/big.mov", 4096);
        const std::string big = h.home + "/Videos/big.mov";
        marrowfen::testing::install(
            m, snapshotOf(folder(h.home, {folder("Videos", {file("big.mov", 90 * MB)}), file("b.iso", 40 * MB)})));
        // The lists are built from the installed snapshot away from the main thread, so the rows
        // are waited for before the component is created and counts them.
        m.snapshots()->recompute();
        settle();

        // Engine, component and view are declared after the harness and in this order, so they are
        // destroyed in reverse: the view first, the model last, and no binding outlives what it
        // reads.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The text is compiled from memory; the URL only gives it a name for error messages and a
        // base for relative imports.
        component.setData(probe, QUrl(QStringLiteral("file:///Probe.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // `app` is a required property, so it has to be supplied during creation; setting it
        // afterwards would be too late and no object would be made.
        std::unique_ptr<QObject> view(component.createWithInitialProperties({{"app", QVariant::fromValue<QObject*>(&m)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QObject& v = *view;

        QVERIFY(v.property("hasVolume").toBool());
        QCOMPARE(v.property("free").toDouble(), double(15'000 * MB));
        QCOMPARE(v.property("volumeName").toString(), QStringLiteral("Data"));
        QCOMPARE(v.property("level").toInt(), int(SpaceLevel::low));
        QCOMPARE(v.property("tab").toInt(), int(Tab::overview));
        QVERIFY(v.property("hasSnapshot").toBool());
        // Two files, big.mov and b.iso; the folders around them are not counted. It is read as a
        // double because that is how a QML number arrives.
        QCOMPARE(v.property("fileCount").toDouble(), 2.0);
        QCOMPARE(v.property("rootPath").toString(), QString::fromStdString(h.home));

        // A list's rows by role name, largest first.
        QCOMPARE(v.property("fileRows").toInt(), 2);
        // Functions declared in QML without types take and return variants, so both the arguments
        // and the results must be QVariant for invokeMethod() to find them.
        QVariant path, name, size;
        QVERIFY(QMetaObject::invokeMethod(&v, "filePath", Q_RETURN_ARG(QVariant, path), Q_ARG(QVariant, 0)));
        QVERIFY(QMetaObject::invokeMethod(&v, "fileName", Q_RETURN_ARG(QVariant, name), Q_ARG(QVariant, 0)));
        QVERIFY(QMetaObject::invokeMethod(&v, "fileSize", Q_RETURN_ARG(QVariant, size), Q_ARG(QVariant, 0)));
        QCOMPARE(path.toString(), QString::fromStdString(big));
        QCOMPARE(name.toString(), QStringLiteral("big.mov"));
        QCOMPARE(size.toDouble(), double(90 * MB));

        // Writes and operations.
        QVERIFY(QMetaObject::invokeMethod(&v, "showFiles"));
        // Checked on both sides: the write reached the model, and the model's signal came back to
        // update the binding.
        QCOMPARE(m.navigation()->tab(), Tab::files);
        QCOMPARE(v.property("tab").toInt(), int(Tab::files));

        // No events are processed between the calls and the checks, so progress must appear and
        // vanish synchronously, in the model and in the bindings alike.
        QVERIFY(QMetaObject::invokeMethod(&v, "scan"));
        QVERIFY(m.scanning()->hasScanProgress());
        QVERIFY(v.property("scanning").toBool());
        QVERIFY(QMetaObject::invokeMethod(&v, "cancelScan"));
        QVERIFY(!m.scanning()->hasScanProgress());
        QVERIFY(!v.property("scanning").toBool());
        // Lets the cancelled scan's remaining work run out before the clean-up starts.
        settle();

        // A confirm operation fills the card; the card's confirm runs the clean-up once.
        QVERIFY(QMetaObject::invokeMethod(&v, "confirmDelete", Q_ARG(QVariant, 0)));
        QVERIFY(v.property("cardShown").toBool());
        QCOMPARE(v.property("cardTitle").toString(), QStringLiteral("Delete permanently?"));
        // The name and size travel from the row through get() to confirmDelete(), so the card
        // shows the 90 MB of the snapshot, not the 4096 bytes on disk.
        QCOMPARE(v.property("cardSubject").toString(), QStringLiteral("big.mov \u00B7 90 MB"));
        QVERIFY(QMetaObject::invokeMethod(&v, "confirm"));
        QVERIFY(!v.property("cardShown").toBool());
        QVariant running;
        QVERIFY(QMetaObject::invokeMethod(&v, "running", Q_RETURN_ARG(QVariant, running),
                                          Q_ARG(QVariant, QString::fromStdString(big))));
        QVERIFY(running.toBool());
        // This waits in real time for the deletion to set a timer on the fake clock. The timer
        // cannot fire by itself, so the clock is moved only once it is there; advancing earlier
        // would leave the message waiting.
        QTRY_VERIFY_WITH_TIMEOUT(h.clock->pendingTimers() > 0, 20000);
        h.clock->advance(1.0);
        // A missing message compares as "-", which gives a readable failure instead of a read from
        // an empty optional.
        QCOMPARE(marrowfen::testing::message(m).value_or("-"), QStringLiteral("Deleted big.mov."));
        QVERIFY(!QFile::exists(QString::fromStdString(big)));
        settle();
    }
};

// The probe uses only QtQml types and shows no window, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(AppModelQmlTest)
#include "app_model_qml_test.moc"
