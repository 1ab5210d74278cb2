/*
 * Checks how Preferences reads, writes and announces its settings. The storage tests use a
 * UserDefaults in a temporary folder of their own and read the JSON file directly, so the values
 * in memory, the change signals and the file are compared independently. Missing or unusable
 * entries must read as defaults without creating a file. A setter writes its own key at once, even
 * when the value is unchanged, but signals only a real change.
 */
#include <QSignalSpy>
#include <QtTest>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/model/preferences.h"
#include "support/temp_tree.h"

using namespace marrowfen;
using Platform::UserDefaults;

namespace {

// Opens the file anew on each call, so it sees what has really been written and not what an object
// still holds. A missing file gives a null JSON value; malformed content makes parse throw.
nlohmann::json onDisk(const UserDefaults& d) {
    std::ifstream in(d.filePath());
    if (!in) return nlohmann::json();
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

// The position in this list ties a name to its spy: Spies creates them in this order and fired()
// looks the names up by the same index.
const char* const signalNames[] = {"warningThresholdGBChanged", "scopeChanged", "scanIntervalHoursChanged",
                                   "showFreeSpaceInMenuBarChanged", "presenceChanged", "hasStartedChanged"};

// One spy per change signal, so a test sees which of them fired.
struct Spies {
    explicit Spies(Preferences& p) {
        const QMetaObject* meta = p.metaObject();
        for (const char* name : signalNames) {
            // The lookup needs the full signature, such as "scopeChanged()", and gives -1 if there
            // is no such signal.
            const int index = meta->indexOfSignal((QByteArray(name) + "()").constData());
            // QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds
            // pointers.
            spies.emplace_back(std::make_unique<QSignalSpy>(&p, meta->method(index)));
        }
    }
    // Joins name and count, as in "scopeChangedx1". The entries follow the order of signalNames,
    // not the order in which the signals fired, and silent signals are left out.
    QStringList fired() const {
        QStringList out;
        for (size_t i = 0; i < spies.size(); ++i)
            if (!spies[i]->isEmpty()) out << QString::fromLatin1(signalNames[i]) + "x" + QString::number(spies[i]->count());
        return out;
    }
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreReadsDefaultsAndWritesNothing() {
        testing::TempTree tree;
        auto defaults = std::make_shared<UserDefaults>(tree.path(), "settings");
        Preferences p(defaults);
        QCOMPARE(p.warningThresholdGB(), 20);
        QCOMPARE(p.scope(), ScanScope::home);
        QCOMPARE(p.scanIntervalHours(), 6);
        QCOMPARE(p.showFreeSpaceInMenuBar(), true);
        QCOMPARE(p.presence(), AppPresence::menuBar);
        QCOMPARE(p.hasStarted(), false);
        // Falling back to defaults must not store them: after six reads there is still no file.
        QVERIFY(!QFile::exists(QString::fromStdString(defaults->filePath())));
    }

    void storedValuesAreRead_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<ScanScope>("scope");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<bool>("showFree");
        QTest::addColumn<AppPresence>("presence");
        QTest::addColumn<bool>("started");

        QTest::addRow("all set") << QByteArray(R"({"warningThresholdGB": 50, "scope": "disk", "scanIntervalHours": 24,
            "showFreeSpaceInMenuBar": false, "presence": "dock", "hasStarted": true})")
                                 << qint64(50) << ScanScope::disk << qint64(24) << false << AppPresence::dock << true;
        // Numbers are not clamped to a sensible range, so callers have to cope with a threshold of
        // 0 or an interval of -3. The keys left out fall back to their defaults.
        QTest::addRow("zero and negative kept unchanged")
            << QByteArray(R"({"warningThresholdGB": 0, "scanIntervalHours": -3})") << qint64(0) << ScanScope::home
            << qint64(-3) << true << AppPresence::menuBar << false;
        QTest::addRow("scope and presence match case-sensitively")
            << QByteArray(R"({"scope": "Disk", "presence": "Dock"})") << qint64(20) << ScanScope::home << qint64(6)
            << true << AppPresence::menuBar << false;
        QTest::addRow("empty strings") << QByteArray(R"({"scope": "", "presence": ""})") << qint64(20)
                                       << ScanScope::home << qint64(6) << true << AppPresence::menuBar << false;
        // Nothing is converted: "50" is not read as 50, 2.5 is not cut to 2, and 0 does not count
        // as false. Each wrong entry falls back on its own default.
        QTest::addRow("wrong types read as defaults")
            << QByteArray(R"({"warningThresholdGB": "50", "scope": 1, "scanIntervalHours": 2.5,
                "showFreeSpaceInMenuBar": 0, "presence": true, "hasStarted": "true"})")
            << qint64(20) << ScanScope::home << qint64(6) << true << AppPresence::menuBar << false;
        // One syntax error makes the whole file unusable, and that is treated like an empty store
        // instead of as an error.
        QTest::addRow("unreadable file") << QByteArray(R"({"hasStarted": tr)") << qint64(20) << ScanScope::home
                                         << qint64(6) << true << AppPresence::menuBar << false;
    }

    void storedValuesAreRead() {
        QFETCH(QByteArray, json);
        testing::TempTree tree;
        // The name given to UserDefaults below is "settings"; the file it reads adds the .json
        // ending.
        tree.text("settings.json", json.toStdString());
        Preferences p(std::make_shared<UserDefaults>(tree.path(), "settings"));
        QTEST(p.warningThresholdGB(), "threshold");
        QTEST(p.scope(), "scope");
        QTEST(p.scanIntervalHours(), "interval");
        QTEST(p.showFreeSpaceInMenuBar(), "showFree");
        QTEST(p.presence(), "presence");
        QTEST(p.hasStarted(), "started");
    }

    // Storing a default explicitly is different from leaving it out, so all six keys must appear
    // in the file although no value changed.
    void settingAnEqualValueWritesButNotifiesNobody() {
        testing::TempTree tree;
        auto defaults = std::make_shared<UserDefaults>(tree.path(), "settings");
        Preferences p(defaults);
        Spies spies(p);
        p.setWarningThresholdGB(20);
        p.setScope(ScanScope::home);
        p.setScanIntervalHours(6);
        p.setShowFreeSpaceInMenuBar(true);
        p.setPresence(AppPresence::menuBar);
        p.setHasStarted(false);
        QCOMPARE(spies.fired(), QStringList());
        QCOMPARE(onDisk(*defaults), nlohmann::json({{"warningThresholdGB", 20}, {"scope", "home"},
                                                    {"scanIntervalHours", 6}, {"showFreeSpaceInMenuBar", true},
                                                    {"presence", "menuBar"}, {"hasStarted", false}}));
    }

    void eachChangeNotifiesItsOwnSignalAndIsOnDiskAtOnce_data() {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        // The stored column is JSON text: the expected file content and, for numbers and booleans,
        // also the argument of the setter. All the rows differ from the defaults, as -5 does from
        // 20, since an equal value would fire no signal.
        QTest::addRow("warningThresholdGB") << "warningThresholdGBChanged" << "warningThresholdGB" << QByteArray("-5");
        QTest::addRow("scope") << "scopeChanged" << "scope" << QByteArray("\"disk\"");
        QTest::addRow("scanIntervalHours") << "scanIntervalHoursChanged" << "scanIntervalHours" << QByteArray("1");
        QTest::addRow("showFreeSpaceInMenuBar") << "showFreeSpaceInMenuBarChanged" << "showFreeSpaceInMenuBar"
                                                << QByteArray("false");
        QTest::addRow("presence") << "presenceChanged" << "presence" << QByteArray("\"dock\"");
        QTest::addRow("hasStarted") << "hasStartedChanged" << "hasStarted" << QByteArray("true");
    }

    void eachChangeNotifiesItsOwnSignalAndIsOnDiskAtOnce() {
        QFETCH(QString, signal);
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        testing::TempTree tree;
        auto defaults = std::make_shared<UserDefaults>(tree.path(), "settings");
        Preferences p(defaults);
        Spies spies(p);
        // The property is read back inside the handler: the new value must already be there.
        QVariant seen;
        // The key serves as property name and as JSON key, so the two must stay spelled alike.
        const QMetaProperty property = p.metaObject()->property(p.metaObject()->indexOfProperty(key.toLatin1()));
        // The signal is known only at run time, so both ends are given as meta methods. That is
        // why record() has to be declared as a slot.
        QMetaObject::Connection c = QObject::connect(&p, property.notifySignal(), this,
                                                     metaObject()->method(metaObject()->indexOfSlot("record()")));
        // The slot runs inside the setter called below, so it must know beforehand which object
        // and property to read.
        recordFrom = &p;
        recordKey = key;
        const auto value = nlohmann::json::parse(stored.toStdString());
        if (key == "warningThresholdGB") p.setWarningThresholdGB(value.get<int64_t>());
        else if (key == "scope") p.setScope(ScanScope::disk);
        else if (key == "scanIntervalHours") p.setScanIntervalHours(value.get<int64_t>());
        else if (key == "showFreeSpaceInMenuBar") p.setShowFreeSpaceInMenuBar(value.get<bool>());
        else if (key == "presence") p.setPresence(AppPresence::dock);
        else if (key == "hasStarted") p.setHasStarted(value.get<bool>());
        disconnect(c);
        QCOMPARE(spies.fired(), QStringList{signal + "x1"});
        // The whole object is compared: a setter that also wrote the other settings' defaults
        // would fail here.
        QCOMPARE(onDisk(*defaults), nlohmann::json({{key.toStdString(), value}}));
        // Fails if the signal is emitted before the new value is stored, because the slot would
        // then have recorded the old one.
        QCOMPARE(recorded, property.read(&p));
        // A fresh instance on the same folder reads what was written.
        Preferences again(std::make_shared<UserDefaults>(tree.path(), "settings"));
        QCOMPARE(property.read(&again), property.read(&p));
    }

    void rawValuesRoundTrip() {
        // Going through the full lists means a newly listed value without a matching text is
        // caught without touching this test.
        for (ScanScope s : allScanScopes) QCOMPARE(scanScopeFromRaw(rawValue(s)), s);
        for (AppPresence a : allAppPresences) QCOMPARE(appPresenceFromRaw(rawValue(a)), a);
        QCOMPARE(rawValue(ScanScope::disk), QStringLiteral("disk"));
        QCOMPARE(rawValue(AppPresence::menuBar), QStringLiteral("menuBar"));
    }

public slots:
    // Public because Qt Test runs private slots as tests.
    void record() { recorded = recordFrom->property(recordKey.toLatin1()); }

private:
    QObject* recordFrom = nullptr;
    QString recordKey;
    QVariant recorded;
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "preferences_test.moc"
