#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace marrowfen::services {

// One message of the maker's feed.
struct AppMessage {
    struct Link {
        QString title;
        QUrl url;
        friend bool operator==(const Link&, const Link&) = default;
    };

    QString id;
    QString title;
    QString body;
    std::optional<Link> link;
    std::optional<QStringList> apps;    // absent: every application
    std::optional<QString> minVersion;
    std::optional<QString> maxVersion;
    std::optional<QString> until;       // last day shown, "yyyy-MM-dd", compared as text

    friend bool operator==(const AppMessage&, const AppMessage&) = default;

    // Whether the link gets a button: only http and https addresses with a host. Anything
    // else (file:, javascript:, a custom handler) would hand feed text to another program.
    static bool linkOffered(const QUrl& url);
};

// The whole feed document, in its order of preference.
struct MessageFeed {
    std::vector<AppMessage> messages;

    // Strict: a wrong type or a missing required field anywhere fails the whole document.
    // JSON null counts as left out; unknown keys are ignored.
    static std::optional<MessageFeed> decode(const QByteArray& json);

    // The first message not seen, meant for `slug`, within its version bounds and not past
    // its last day; nothing when none qualifies.
    std::optional<AppMessage> next(const QString& slug, const QString& version, const QString& today,
                                   const QSet<QString>& seen) const;

    // The feed's address under `site` ("messages.json" appended as a path component, the
    // query kept), or nothing when the site is not a service URL (serviceUrlAllowed).
    static std::optional<QUrl> address(const QUrl& site);
};

}  // namespace marrowfen::services
