/*
 * Asks a feed for the newest version and turns the answer into desktop notifications. Both the
 * timer and a user's request go through check(), which lets one fetch run at a time, and finish()
 * handles the reply: the trigger decides whether a failure or an up-to-date result is told or kept
 * quiet. The page that a click opens is held in pendingDownload_, so it has to stay in step with
 * the notification posted last.
 */
#include "services/update_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

#include "app/model/clock.h"
#include "platform/desktop/notifications.h"
#include "platform/user_defaults.h"
#include "app/model/version_compare.h"

namespace marrowfen::services {

std::optional<UpdateOffer> UpdateOffer::decode(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue url = object.value(QLatin1String("url"));
    if (!version.isString() || !url.isString() || version.toString().trimmed().isEmpty()) return std::nullopt;
    const QUrl page(url.toString(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme().toLower() != u"https" || page.host().isEmpty()) return std::nullopt;
    return UpdateOffer{version.toString().trimmed(), page};
}

UpdateService::UpdateService(Dependencies deps, QObject* parent) : Updates(parent), deps_(std::move(deps)) {
    if (deps_.notifier) {
        connect(deps_.notifier.get(), &Desktop::Notifier::clicked, this, [this] {
            if (!pendingDownload_.isEmpty() && deps_.openLink) deps_.openLink(pendingDownload_);
        });
    }
    // Daily, counted from the last check, so a restart does not check again at once.
    double wait = firstCheckDelay;
    // Example: a check one hour ago gives 86400 - 3600 = 82800 seconds still to wait. An overdue
    // check gives a negative number, which is raised to 60, and a stored time in the future is
    // capped at one day.
    if (auto last = deps_.defaults->number(lastCheckKey)) {
        const double due = *last + checkInterval - deps_.clock->now().unix();
        wait = std::clamp(due, firstCheckDelay, checkInterval);
    }
    scheduleNext(wait);
}

UpdateService::~UpdateService() = default;

bool UpdateService::canCheck() const {
    return !checking_ && serviceUrlAllowed(deps_.feed) && deps_.network;
}

bool UpdateService::installAutomatically() const {
    return deps_.defaults->boolean(automaticDownloadsKey).value_or(false);
}

void UpdateService::setInstallAutomatically(bool on) {
    const bool before = installAutomatically();
    deps_.defaults->set(automaticChecksKey, true);
    deps_.defaults->set(automaticDownloadsKey, on);
    if (before != on) emit installAutomaticallyChanged();
}

bool UpdateService::checksAutomatically() const {
    return deps_.defaults->boolean(automaticChecksKey).value_or(true);
}

void UpdateService::checkNow() {
    check(Trigger::user);
}

void UpdateService::scheduleNext(double seconds) {
    timer_ = deps_.clock->singleShot(seconds, [this] {
        if (checksAutomatically()) check(Trigger::schedule);
        // Runs whatever check() did, so a day with automatic checks off, or with a check already
        // under way, does not end the schedule.
        scheduleNext(checkInterval);
    });
}

void UpdateService::check(Trigger trigger) {
    if (!canCheck()) return;
    checking_ = true;
    emit canCheckChanged();
    // Stored before the request goes out, so a failed check also counts and a restart does not
    // repeat it early.
    deps_.defaults->set(lastCheckKey, deps_.clock->now().unix());
    httpGet(*deps_.network, deps_.feed, deps_.limits, this,
            [this, trigger](std::optional<QByteArray> body) { finish(trigger, std::move(body)); });
}

void UpdateService::finish(Trigger trigger, std::optional<QByteArray> body) {
    // Cleared before the signal, so a listener that reads canCheck() in response sees the new
    // value.
    checking_ = false;
    emit canCheckChanged();
    const auto offer = body ? UpdateOffer::decode(*body) : std::nullopt;
    const bool user = trigger == Trigger::user;
    if (!deps_.notifier) return;
    if (!offer) {
        if (user) {
            // With an empty address, a click on this failure message opens nothing.
            pendingDownload_ = QUrl();
            deps_.notifier->post({QStringLiteral("Couldn't check for updates"),
                                  QStringLiteral("The update feed could not be read. Try again later.")});
        }
        // A scheduled failure leaves pendingDownload_ alone, so the notification of an earlier
        // offer still opens its page.
        return;
    }
    if (compareVersions(offer->version, deps_.version) > 0) {
        announced_ = offer;
        pendingDownload_ = offer->url;
        deps_.notifier->post({deps_.appName + QStringLiteral(" ") + offer->version + QStringLiteral(" is available"),
                              QStringLiteral("You have version ") + deps_.version +
                                  QStringLiteral(". Click to open the download page.")});
    } else if (user) {
        pendingDownload_ = QUrl();
        deps_.notifier->post({deps_.appName + QStringLiteral(" is up to date"),
                              QStringLiteral("Version ") + deps_.version + QStringLiteral(" is the newest version.")});
    }
}

}  // namespace marrowfen::services
