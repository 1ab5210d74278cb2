#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace marrowfen::services {

// The services' configuration, read from an information dictionary (the compiled-in one, or a
// test's). A value that is not a string counts as missing.
struct ServiceConfig {
    std::optional<QUrl> site;    // a valid absolute URL, else absent
    std::optional<QString> slug;
    QString version;             // empty when missing
    QString name;                // the process name when missing
    QString identifier;          // empty when missing
    // An update service exists: a bundle identifier and the update-feed key with any value.
    bool updatesConfigured = false;
    QString updateFeed;          // the feed key's value when it is a string

    static ServiceConfig from(const QVariantMap& info);
    // The dictionary the build compiled in.
    static QVariantMap bundleDictionary();
};

// The usage ping's build settings (MARROWFEN_USAGE_ENDPOINT, MARROWFEN_USAGE_KEY), empty
// unless the build names them.
struct UsageEndpoint {
    QUrl endpoint;
    QString projectKey;

    // Usable: the endpoint is a service URL (serviceUrlAllowed) and the key is not empty.
    bool usable() const;
    static UsageEndpoint fromBuild();
};

}  // namespace marrowfen::services
