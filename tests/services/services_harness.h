/*
 * Turns a bundle dictionary into an AppServices::Context whose time, settings, machine facts and
 * link opening are all controlled by the test. The rig keeps the clock and the defaults and hands
 * the same objects to the context, so a test can move time or inspect stored values while the
 * services run. Opened links are appended to the rig itself through a captured pointer, so the rig
 * must stay in place and outlive the services built from it.
 */
#pragma once

// Builds the services against a fake clock, a private defaults folder and stand-in servers on
// 127.0.0.1, never the real bus, network or settings.

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>

#include "app/model/bundle_info.h"
#include "platform/user_defaults.h"
#include "services/app_services.h"
#include "services/service_config.h"
#include "support/fake_clock.h"
#include "support/temp_tree.h"

namespace marrowfen::testing {

using namespace std::chrono_literals;

// A dictionary with every key the services read.
inline QVariantMap configuredDictionary(const QUrl& site) {
    return QVariantMap{
        {QString::fromLatin1(BundleInfo::identifierKey), QStringLiteral("app.marrowfen.Tests")},
        {QString::fromLatin1(BundleInfo::versionKey), QStringLiteral("1.4")},
        {QString::fromLatin1(BundleInfo::displayNameKey), QStringLiteral("Marrowfen")},
        {QString::fromLatin1(BundleInfo::siteKey), site.toString()},
        {QString::fromLatin1(BundleInfo::slugKey), QStringLiteral("marrowfen")},
    };
}

struct ServicesRig {
    TempTree folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Initialised from folder.path(), so the folder has to be declared above it.
    std::shared_ptr<Platform::UserDefaults> defaults =
        std::make_shared<Platform::UserDefaults>(folder.path(), "settings");
    QList<QUrl> opened;

    services::AppServices::Context context(const QVariantMap& info, const QUrl& usageEndpoint = {}) {
        services::AppServices::Context c;
        c.config = services::ServiceConfig::from(info);
        // The key goes in only together with an endpoint; without one both stay empty.
        c.usageEndpoint = {usageEndpoint, usageEndpoint.isEmpty() ? QString() : QStringLiteral("phc_testkey")};
        c.clock = clock;
        c.defaults = defaults;
        c.limits = {2000ms, 256 * 1024};
        c.machine = [] { return services::Usage::Machine{QStringLiteral("12.5"), QStringLiteral("x86_64")}; };
        c.openLink = [this](const QUrl& url) { opened.append(url); };
        return c;
    }
};

}  // namespace marrowfen::testing
