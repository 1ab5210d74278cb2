#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "services/service_config.h"
#include "services/service_http.h"



namespace marrowfen {
class Clock;
namespace Platform {
class UserDefaults;
}
}  // namespace marrowfen

namespace marrowfen::services {

// The opt-in daily usage event and the stored answer to the usage question. Nothing is sent
// unless the answer is yes, the build names a slug and a usable endpoint, and no event was
// accepted (status 200) on this local day. At most one request is out at a time. Main thread.
class Usage : public QObject {
    Q_OBJECT
    // True only when the user said yes; writing is setAllowed.
    Q_PROPERTY(bool allowed READ allowed WRITE setAllowed NOTIFY allowedChanged)
    // The build names a usable endpoint and key: only then are the question and the switch shown.
    Q_PROPERTY(bool offered READ offered CONSTANT)
public:
    static constexpr const char* shareKey = "QuenbyAppsShareUsage";
    static constexpr const char* installIDKey = "QuenbyAppsInstallID";
    static constexpr const char* sentOnKey = "QuenbyAppsUsageSentOn";

    struct Machine {
        QString osVersion;  // "major.minor"
        QString arch;
    };

    struct Dependencies {
        ServiceConfig config;
        UsageEndpoint endpoint;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Platform::UserDefaults> defaults;
        ServiceHttp* network = nullptr;  // not owned
        HttpLimits limits;
        std::function<Machine()> machine;           // read when an event is built
    };

    explicit Usage(Dependencies deps, QObject* parent = nullptr);

    // The stored answer; nothing when never answered (or stored as another type).
    std::optional<bool> isAllowed() const;
    bool allowed() const { return isAllowed().value_or(false); }
    bool offered() const { return deps_.endpoint.usable(); }

    // Stores the answer. No: forgets the install identifier and the day record (and drops a
    // request still out, so its late answer records nothing). Yes: sends at once if due.
    void setAllowed(bool on);
    // Sends today's event when it is due. Returns at once; the answer is handled later.
    void sendIfDue();

    // The event as sent for `installID` (compact JSON).
    QByteArray event(const QString& installID) const;

    bool requestInFlight() const { return inFlight_ != nullptr; }

    static Machine runningMachine();

signals:
    void allowedChanged();

private:
    Dependencies deps_;
    QPointer<ServiceReply> inFlight_;
    quint64 generation_ = 0;  // of the request whose answer still counts
};

}  // namespace marrowfen::services
