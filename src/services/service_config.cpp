/*
 * Reads the services' settings from a dictionary and from two build macros. Reading never fails as
 * a whole: a missing or unusable value becomes absent, empty or the process name, so callers test
 * the fields they need. The compiled-in entries are first turned into the same map type a test can
 * pass, so both take one path.
 */
#include "services/service_config.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/model/bundle_info.h"
#include "services/service_http.h"

namespace marrowfen::services {
namespace {

std::optional<QString> stringValue(const QVariantMap& info, const char* key) {
    const auto it = info.constFind(QString::fromLatin1(key));
    // The stored type must be a string; a number would convert with toString but counts as missing
    // here.
    if (it == info.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

QString processName() {
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty()) return name;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace

ServiceConfig ServiceConfig::from(const QVariantMap& info) {
    ServiceConfig config;
    if (auto site = stringValue(info, BundleInfo::siteKey)) {
        QUrl url(*site, QUrl::StrictMode);
        // Strict parsing accepts a relative reference such as "apps/feed", so that needs its own
        // test. The scheme is not limited here; MessageFeed::address does that.
        if (url.isValid() && !url.isRelative() && !site->isEmpty()) config.site = url;
    }
    config.slug = stringValue(info, BundleInfo::slugKey);
    config.version = stringValue(info, BundleInfo::versionKey).value_or(QString());
    // The fallback covers only a missing value: a display name that is present but empty stays
    // empty.
    config.name = stringValue(info, BundleInfo::displayNameKey).value_or(processName());
    config.identifier = stringValue(info, BundleInfo::identifierKey).value_or(QString());
    config.updateFeed = stringValue(info, BundleInfo::updateFeedKey).value_or(QString());
    // Tests for the key and not its value, so this can be true while `updateFeed` is empty.
    config.updatesConfigured =
        !config.identifier.isEmpty() && info.contains(QString::fromLatin1(BundleInfo::updateFeedKey));
    return config;
}

QVariantMap ServiceConfig::bundleDictionary() {
    QVariantMap info;
    for (const auto& [key, value] : BundleInfo::dictionary())
        info.insert(QString::fromStdString(key), QString::fromStdString(value));
    return info;
}

bool UsageEndpoint::usable() const {
    return serviceUrlAllowed(endpoint) && !projectKey.isEmpty();
}

UsageEndpoint UsageEndpoint::fromBuild() {
    UsageEndpoint out;
    out.endpoint = QUrl(QStringLiteral(MARROWFEN_USAGE_ENDPOINT), QUrl::StrictMode);
    out.projectKey = QStringLiteral(MARROWFEN_USAGE_KEY);
    return out;
}

}  // namespace marrowfen::services
