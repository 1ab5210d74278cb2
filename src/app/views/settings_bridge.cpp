/*
 * Turns the settings presenters' answers into values QML can read, and carries the page's two
 * actions out on the system. The page rules keep no state and pass each question on. The login
 * switches share a list, entered on construction and left on destruction, through which a
 * successful change reaches the others. A switch fetches its login item once, when it is made, so
 * a provider has to be installed before the switches it should serve.
 */
#include "app/views/settings_bridge.h"

#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <vector>

#include "app/model/bundle_info.h"
#include "app/presenters/settings_rules.h"

namespace marrowfen::Views {

namespace {

// The value is cast to qlonglong so that QVariant holds the same 64-bit integer type for each
// list.
QVariantList toVariant(const QList<SettingsRules::Entry>& entries) {
    QVariantList list;
    for (const auto& entry : entries)
        list.push_back(QVariantMap{{QStringLiteral("value"), qlonglong(entry.value)},
                                   {QStringLiteral("text"), entry.text}});
    return list;
}

// Static inside the function, so it is built at the first call, whatever the start-up order of
// other globals. It starts as an empty function, which makeItem tests for.
LoginSwitch::Provider& provider() {
    static LoginSwitch::Provider installed;
    return installed;
}

// Every switch there is (one per surface's settings page), so a change made on one page shows
// on the other at once: each page reads the state afresh only when settings open, and
// switching the presence carries the open settings page over to the other surface.
std::vector<LoginSwitch*>& switches() {
    static std::vector<LoginSwitch*> all;
    return all;
}

// The first pair of parentheses fetches the stored function, the second runs it. A provider may
// hand back null: the switch then reads as off and cannot be turned on.
std::shared_ptr<Platform::LoginItem> makeItem() {
    if (provider()) return provider()();
    return std::make_shared<Platform::AutostartLoginItem>(Platform::AutostartLoginItem::defaultConfigHome(),
                                                          Platform::AutostartLoginItem::runningProgram(),
                                                          BundleInfo::applicationId());
}

}  // namespace

QVariantList SettingsPageRules::thresholds() const { return toVariant(SettingsRules::thresholdEntries()); }
QVariantList SettingsPageRules::intervals() const { return toVariant(SettingsRules::intervalEntries()); }
QVariantList SettingsPageRules::scopes() const { return toVariant(SettingsRules::scopeEntries()); }
QVariantList SettingsPageRules::presences() const { return toVariant(SettingsRules::presenceEntries()); }
QString SettingsPageRules::warningFootnote() const { return SettingsRules::warningFootnote(); }
QString SettingsPageRules::freeSpaceTitle() const { return SettingsRules::freeSpaceTitle(); }
QString SettingsPageRules::scanFootnote() const { return SettingsRules::scanFootnote(); }
QString SettingsPageRules::usageFootnote() const { return SettingsRules::usageFootnote(); }
QString SettingsPageRules::loginFailure() const { return SettingsRules::loginFailure(); }

// Searches the same entries that thresholds() lists, so the index fits the picker's rows. The
// other index methods pair with their lists likewise.
int SettingsPageRules::thresholdIndex(qint64 stored) const {
    return SettingsRules::selectedIndex(SettingsRules::thresholdEntries(), stored);
}
int SettingsPageRules::intervalIndex(qint64 stored) const {
    return SettingsRules::selectedIndex(SettingsRules::intervalEntries(), stored);
}
int SettingsPageRules::scopeIndex(int scope) const {
    return SettingsRules::selectedIndex(SettingsRules::scopeEntries(), scope);
}
int SettingsPageRules::presenceIndex(int presence) const {
    return SettingsRules::selectedIndex(SettingsRules::presenceEntries(), presence);
}
// The presenter's row list decides; the usage argument is fixed at false because the question here
// is about another row.
bool SettingsPageRules::showsFreeSpaceRow(int presence) const {
    return SettingsRules::generalRows(AppPresence(presence), false).contains(SettingsRules::GeneralRow::freeSpace);
}

// The presence is fixed because callers ask by usage offer alone.
bool SettingsPageRules::showsUsageRow(bool usageOffered) const {
    return SettingsRules::generalRows(AppPresence::menuBar, usageOffered).contains(SettingsRules::GeneralRow::shareUsage);
}
QString SettingsPageRules::versionTitle(const QString& version) const {
    return SettingsRules::versionTitle(version);
}

LoginSwitch::LoginSwitch(QObject* parent) : LoginSwitch(makeItem(), parent) {}

LoginSwitch::LoginSwitch(std::shared_ptr<Platform::LoginItem> item, QObject* parent)
    : QObject(parent), item_(std::move(item)) {
    // Set directly rather than through setEnabled, since nothing can be connected to the signal
    // during construction.
    enabled_ = item_ && item_->enabled();
    switches().push_back(this);
}

// Without this, a later setWanted on another switch would call refresh on a destroyed object.
LoginSwitch::~LoginSwitch() {
    std::erase(switches(), this);
}

// Switches that already exist keep the item they were made with.
void LoginSwitch::setProvider(Provider installed) { provider() = std::move(installed); }

void LoginSwitch::refresh(bool clearError) {
    if (clearError) setError({});
    setEnabled(item_ && item_->enabled());
}

void LoginSwitch::setWanted(bool wanted) {
    // Asks the item rather than enabled_, which is out of date if the registration changed since
    // the last read.
    const bool current = item_ && item_->enabled();
    if (wanted == current) {
        setEnabled(current);
        return;
    }
    // A null item makes this false, so asking to turn it on ends in the failure line below.
    const bool done = item_ && (wanted ? item_->registerItem() : item_->unregisterItem());
    if (done) {
        setError({});
        setEnabled(wanted);
        // Runs only after the item has changed, because each refresh reads the state from that
        // switch's own item.
        for (LoginSwitch* other : switches())
            if (other != this) other->refresh();
        return;
    }
    setError(SettingsRules::loginFailure());
    setEnabled(item_ && item_->enabled());
}

// Stores before emitting, so handlers read the new value, and stays silent when nothing changed.
void LoginSwitch::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    emit enabledChanged();
}

void LoginSwitch::setError(const QString& text) {
    if (text == error_) return;
    error_ = text;
    emit errorChanged();
}

// The command is chosen once, which lets `available` be a CONSTANT property; an empty list means
// no tool was found.
NotificationSettings::NotificationSettings(QObject* parent) : QObject(parent) {
    command_ = SettingsRules::notificationSettingsCommand(
        [](const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); });
}

void NotificationSettings::open() const {
    if (command_.isEmpty()) return;
    // Looked up again because the program may have gone from PATH since construction.
    const QString program = QStandardPaths::findExecutable(command_.front());
    if (program.isEmpty()) return;
    // The first element is the program, now a full path; the rest are its arguments.
    QProcess::startDetached(program, command_.mid(1));
}

}  // namespace marrowfen::Views
