/*
 * Keeps the settings in memory and mirrors them to a key-value store. The constructor reads each
 * key once; from then on getters answer from the fields, while setters update the field, write the
 * key and then signal. Enums are stored as text, and the setters taking a double filter their
 * input before passing it to the integer ones.
 */
#include "app/model/preferences.h"

#include <QtGlobal>

#include <cmath>
#include <optional>

#include "platform/home_locations.h"

namespace marrowfen {

QString rawValue(ScanScope scope) { return scope == ScanScope::disk ? QStringLiteral("disk") : QStringLiteral("home"); }

QString rawValue(AppPresence presence) {
    return presence == AppPresence::dock ? QStringLiteral("dock") : QStringLiteral("menuBar");
}

ScanScope scanScopeFromRaw(const QString& raw) { return raw == QLatin1String("disk") ? ScanScope::disk : ScanScope::home; }

AppPresence appPresenceFromRaw(const QString& raw) {
    return raw == QLatin1String("dock") ? AppPresence::dock : AppPresence::menuBar;
}

std::string Preferences::defaultsFolder() { return Platform::configHome(Platform::homeFolder()) + "/Marrowfen"; }

std::shared_ptr<Platform::UserDefaults> Preferences::standardDefaults() {
    return std::make_shared<Platform::UserDefaults>(defaultsFolder(), std::string(Platform::UserDefaults::standardFile));
}

Preferences::Preferences(QObject* parent) : Preferences(standardDefaults(), parent) {}

Preferences::Preferences(std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)) {
    // Defaults live here only; nothing is written until a setter runs.
    warningThresholdGB_ = defaults_->integer("warningThresholdGB").value_or(defaultWarningThresholdGB);
    scope_ = scanScopeFromRaw(QString::fromStdString(defaults_->string("scope").value_or("home")));
    scanIntervalHours_ = defaults_->integer("scanIntervalHours").value_or(defaultScanIntervalHours);
    showFreeSpaceInMenuBar_ = defaults_->boolean("showFreeSpaceInMenuBar").value_or(true);
    presence_ = appPresenceFromRaw(QString::fromStdString(defaults_->string("presence").value_or("menuBar")));
    hasStarted_ = defaults_->boolean("hasStarted").value_or(false);
}

void Preferences::write(std::string_view key, Platform::UserDefaults::Value value) {
    // A failed write is only logged: the new value stays in memory and is still signalled, so it
    // applies while this object lives but may be missing at the next start.
    if (!defaults_->set(key, std::move(value)))
        qWarning("Marrowfen: couldn't save the setting %.*s to %s", int(key.size()), key.data(),
                 defaults_->filePath().c_str());
}

// Each setter stores and writes always, and tells observers only of a real change, once the
// new value is in place.

void Preferences::setWarningThresholdGB(qint64 value) {
    // Compared before the assignment, since the old value is gone afterwards.
    const bool changed = warningThresholdGB_ != value;
    warningThresholdGB_ = value;
    // qint64 and int64_t can be distinct types of the same width (long long and long on 64-bit
    // Linux), so the value is converted explicitly.
    write("warningThresholdGB", int64_t{value});
    if (changed) emit warningThresholdGBChanged();
}

namespace {
std::optional<qint64> wholeNumber(double value) {
    // The range is tested before the cast because converting a double that qint64 cannot hold is
    // undefined. 0x1p63 is one above the largest qint64, hence >=. So 20.0 gives 20, while 2.5,
    // NaN and infinity give nothing.
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 0x1p63) return std::nullopt;
    return static_cast<qint64>(value);
}
}  // namespace

void Preferences::setWarningThresholdGBNumber(double value) {
    // A refused number leaves the field, the store and the observers untouched.
    if (const auto whole = wholeNumber(value)) setWarningThresholdGB(*whole);
}

void Preferences::setScanIntervalHoursNumber(double value) {
    if (const auto whole = wholeNumber(value)) setScanIntervalHours(*whole);
}

void Preferences::setScope(ScanScope value) {
    const bool changed = scope_ != value;
    scope_ = value;
    write("scope", rawValue(value).toStdString());
    if (changed) emit scopeChanged();
}

void Preferences::setScanIntervalHours(qint64 value) {
    const bool changed = scanIntervalHours_ != value;
    scanIntervalHours_ = value;
    write("scanIntervalHours", int64_t{value});
    if (changed) emit scanIntervalHoursChanged();
}

void Preferences::setShowFreeSpaceInMenuBar(bool value) {
    const bool changed = showFreeSpaceInMenuBar_ != value;
    showFreeSpaceInMenuBar_ = value;
    write("showFreeSpaceInMenuBar", value);
    if (changed) emit showFreeSpaceInMenuBarChanged();
}

void Preferences::setPresence(AppPresence value) {
    const bool changed = presence_ != value;
    presence_ = value;
    // Stored as text, so a new AppPresence case needs its spelling in both rawValue and
    // appPresenceFromRaw, or it reads back as menuBar.
    write("presence", rawValue(value).toStdString());
    if (changed) emit presenceChanged();
}

void Preferences::setHasStarted(bool value) {
    const bool changed = hasStarted_ != value;
    hasStarted_ = value;
    write("hasStarted", value);
    if (changed) emit hasStartedChanged();
}

}  // namespace marrowfen
