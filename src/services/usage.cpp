/*
 * Posts a usage event until one is accepted for the local day, and keeps the user's answer that
 * permits it. The answer, the install identifier and the last day sent are held in the user
 * defaults. sendIfDue() tags each request with a new generation_, and setAllowed(false) moves that
 * number on, which makes the reply to a withdrawn request count for nothing.
 */
#include "services/usage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "app/model/clock.h"
#include "platform/user_defaults.h"
#include "services/local_day.h"
#include "services/system_info.h"

namespace marrowfen::services {

Usage::Usage(Dependencies deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

std::optional<bool> Usage::isAllowed() const {
    if (!deps_.defaults) return std::nullopt;
    return deps_.defaults->boolean(shareKey);
}

void Usage::setAllowed(bool on) {
    if (!deps_.defaults) return;
    // allowed() reads an unanswered question as no, so a first answer of no is stored without a
    // change signal.
    const bool before = allowed();
    deps_.defaults->set(shareKey, on);
    if (!on) {
        deps_.defaults->remove(installIDKey);
        deps_.defaults->remove(sentOnKey);
        ++generation_;
        if (ServiceReply* reply = inFlight_) {
            // generation_ has already moved and the pointer is cleared first, so an answer
            // delivered from within abort() changes nothing.
            inFlight_ = nullptr;
            reply->abort();
        }
    }
    if (before != on) emit allowedChanged();
    if (on) sendIfDue();
}

QByteArray Usage::event(const QString& installID) const {
    const Machine machine = deps_.machine ? deps_.machine() : Machine{};
    QJsonObject properties{
        {QStringLiteral("product"), deps_.config.slug.value_or(QString())},
        {QStringLiteral("version"), deps_.config.version},
        {QStringLiteral("os_version"), machine.osVersion},
        {QStringLiteral("arch"), machine.arch},
        {QStringLiteral("$process_person_profile"), false},
        {QStringLiteral("$geoip_disable"), true},
        {QStringLiteral("$lib"), QStringLiteral("quenby-apps-kit")},
    };
    QJsonObject object{
        {QStringLiteral("api_key"), deps_.endpoint.projectKey},
        {QStringLiteral("event"), QStringLiteral("app_active")},
        {QStringLiteral("distinct_id"), installID},
        {QStringLiteral("properties"), properties},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Usage::sendIfDue() {
    // An unanswered question stops here just as a no does. Missing defaults also give no answer,
    // so the code below can use deps_.defaults without a check.
    if (isAllowed() != true) return;
    if (!deps_.config.slug) return;
    if (!deps_.endpoint.usable() || !deps_.network || !deps_.clock) return;
    // One event at a time: a second call while the first is out would find no day record yet
    // and send a duplicate.
    if (inFlight_) return;
    const QString today = localDay(deps_.clock->now());
    if (deps_.defaults->string(sentOnKey) == today.toStdString()) return;

    auto stored = deps_.defaults->string(installIDKey);
    QString installID = stored ? QString::fromStdString(*stored) : QString();
    if (installID.isEmpty()) {
        installID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        // Stored before sending, so a retry after a failure carries the same identifier.
        deps_.defaults->set(installIDKey, installID.toStdString());
    }

    const quint64 request = ++generation_;
    QPointer<Usage> self(this);
    inFlight_ = httpPostJson(*deps_.network, deps_.endpoint.endpoint, event(installID), deps_.limits, this,
                             [self, request, today](std::optional<QByteArray> body) {
                                 // A request dropped by a no is no longer ours: its answer records nothing.
                                 if (!self || self->generation_ != request) return;
                                 self->inFlight_ = nullptr;
                                 // The day was taken at sending: an event sent at 23:59 and
                                 // answered after midnight is recorded for the old day, and the
                                 // new day's event is still due. Without a body nothing is stored,
                                 // so a later call tries again.
                                 if (body) self->deps_.defaults->set(sentOnKey, today.toStdString());
                             });
}

Usage::Machine Usage::runningMachine() {
    return Machine{SystemInfo::osVersion(SystemInfo::readOsRelease()), SystemInfo::cpuArchitecture()};
}

}  // namespace marrowfen::services
