#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app/presenters/settings_rules.h"
#include "app/views/settings_bridge.h"
#include "support/as_nobody.h"

using namespace marrowfen;

namespace {

// A login item whose changes succeed or fail as told, counting them.
class FakeLoginItem : public Platform::LoginItem {
public:
    bool on = false;
    bool fails = false;
    int changes = 0;
    bool enabled() const override { return on; }
    bool registerItem() override { return change(true); }
    bool unregisterItem() override { return change(false); }

private:
    // Counts the attempt before deciding its outcome, so a refused change is still counted. `on`
    // moves only on success, so a switch that reads the item after a failure finds the old state.
    bool change(bool wanted) {
        ++changes;
        if (fails) return false;
        on = wanted;
        return true;
    }
};

}  // namespace

class LoginSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void changes_data() {
        QTest::addColumn<bool>("startsOn");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("showsError");
        QTest::addColumn<int>("changes");
        QTest::addRow("turn on") << false << false << true << true << false << 1;
        QTest::addRow("turn off") << true << false << false << false << false << 1;
        QTest::addRow("already on: nothing asked") << true << false << true << true << false << 0;
        // The attempt is made and counted once, `on` stays false, and the switch has to end off
        // with the failure line.
        QTest::addRow("failed on: back to off") << false << true << true << false << true << 1;
        QTest::addRow("failed off: back to on") << true << true << false << true << true << 1;
    }
    void changes() {
        QFETCH(bool, startsOn);
        QFETCH(bool, fails);
        QFETCH(bool, wanted);
        auto item = std::make_shared<FakeLoginItem>();
        item->on = startsOn;
        item->fails = fails;
        Views::LoginSwitch login(item);
        QCOMPARE(login.enabled(), startsOn);
        login.setWanted(wanted);
        QTEST(login.enabled(), "enabled");
        QFETCH(bool, showsError);
        QCOMPARE(login.error(), showsError ? SettingsRules::loginFailure() : QString());
        QTEST(item->changes, "changes");
    }

    void successClearsTheLineAndRefreshReadsAgain() {
        auto item = std::make_shared<FakeLoginItem>();
        item->fails = true;
        Views::LoginSwitch login(item);
        login.setWanted(true);
        QVERIFY(!login.error().isEmpty());
        // The same wish again changes nothing and keeps the line.
        item->fails = false;
        login.setWanted(false);
        QVERIFY(!login.error().isEmpty());
        login.setWanted(true);
        QVERIFY(login.error().isEmpty());
        QVERIFY(login.enabled());

        // Attached after the earlier changes, so the single signal counted below can only come
        // from the outside change and refresh().
        QSignalSpy changed(&login, &Views::LoginSwitch::enabledChanged);
        item->on = false;  // switched off elsewhere
        login.refresh();
        QVERIFY(!login.enabled());
        QCOMPARE(changed.count(), 1);
    }

    // The panel's and the window's settings pages each have a switch. Switching the presence
    // carries the open page over to the other surface, where it is not read again: a change
    // made on one page must show on the other at once.
    void aChangeOnOnePageShowsOnTheOther() {
        auto item = std::make_shared<FakeLoginItem>();
        Views::LoginSwitch panel(item);
        Views::LoginSwitch window(item);
        QSignalSpy changed(&panel, &Views::LoginSwitch::enabledChanged);
        window.setWanted(true);
        QVERIFY(panel.enabled());
        QCOMPARE(changed.count(), 1);
        panel.setWanted(false);
        QVERIFY(!window.enabled());
        // A failure on one page leaves the other's line alone.
        item->fails = true;
        window.setWanted(true);
        QVERIFY(!window.error().isEmpty());
        QVERIFY(panel.error().isEmpty());
        QVERIFY(!panel.enabled());
    }

    // The real autostart entry in a folder that cannot be written. Root writes anywhere, so
    // there the refusal runs as nobody; without root the permission check applies already.
    void readOnlyAutostartFolderFails() {
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("autostart")));
        // QTemporaryDir creates its folder for the owner alone. Opening it lets nobody pass
        // through, so the refusal comes from the autostart folder's own bits.
        QVERIFY(::chmod(QFile::encodeName(config.path()).constData(), 0777) == 0);
        const QString autostart = config.filePath(QStringLiteral("autostart"));
        QVERIFY(::chmod(QFile::encodeName(autostart).constData(), 0555) == 0);
        const auto item = [&] {
            return std::make_shared<Platform::AutostartLoginItem>(config.path().toStdString(),
                                                                  "/opt/My Apps/marrowfen");
        };
        // Builds the switch inside the lambda, so all its work runs under the user that the lambda
        // is run as. State and error line are joined into one string, which lets a single
        // comparison check both.
        const auto refused = [&] {
            Views::LoginSwitch login(item());
            login.setWanted(true);
            return std::string(login.enabled() ? "on " : "off ") + login.error().toStdString();
        };
        const std::optional<std::string> outcome =
            ::geteuid() == 0 ? testing::asNobody(refused) : std::optional(refused());
        if (!outcome) QSKIP("cannot drop privileges here");
        QCOMPARE(QString::fromStdString(*outcome), QStringLiteral("off ") + SettingsRules::loginFailure());

        QVERIFY(::chmod(QFile::encodeName(autostart).constData(), 0755) == 0);
        Views::LoginSwitch login(item());
        login.setWanted(true);
        QVERIFY(login.enabled());
        QVERIFY(login.error().isEmpty());
        // Turning off has to remove the entry file itself, not just flip the state.
        login.setWanted(false);
        QVERIFY(!QFile::exists(autostart + QStringLiteral("/marrowfen.desktop")));
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(LoginSwitchTest)
#include "login_switch_test.moc"
