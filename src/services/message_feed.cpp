/*
 * Turns the feed's JSON into messages, picks the one to show and builds the address the feed is
 * fetched from. Decoding is all or nothing: an empty result from decodeLink() fails
 * decodeMessage(), which in turn fails MessageFeed::decode(). Choosing is a plain scan in document
 * order that keeps no state, so the caller passes in the day and the seen identifiers each time.
 */
#include "services/message_feed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "services/service_http.h"
#include "app/model/version_compare.h"

namespace marrowfen::services {
namespace {

// A field that is present must have its type; absent and null are the same.
struct Reader {
    // Held by reference, so the object must outlive the reader. `ok` only ever goes from true to
    // false, which lets a caller read several fields and check once at the end.
    const QJsonObject& object;
    bool ok = true;

    // An empty result alone does not tell an absent optional field from a bad one; `ok` does.
    std::optional<QString> string(const char* key, bool required) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            if (required) ok = false;
            return std::nullopt;
        }
        if (!value.isString()) {
            ok = false;
            return std::nullopt;
        }
        return value.toString();
    }
};

std::optional<AppMessage::Link> decodeLink(const QJsonObject& object) {
    Reader read{object};
    auto title = read.string("title", true);
    auto url = read.string("url", true);
    // Must come before `*url`: both fields are required, so `ok` guarantees that they hold values.
    if (!read.ok) return std::nullopt;
    QUrl parsed(*url, QUrl::StrictMode);
    if (url->isEmpty() || !parsed.isValid()) return std::nullopt;
    // The scheme is not judged here. A message whose link has another scheme still decodes, and
    // linkOffered() later denies it the button.
    return AppMessage::Link{*title, parsed};
}

std::optional<AppMessage> decodeMessage(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    Reader read{object};
    AppMessage message;
    // The empty strings only stand in until `ok` is checked below; a field present as "" passes.
    message.id = read.string("id", true).value_or(QString());
    message.title = read.string("title", true).value_or(QString());
    message.body = read.string("body", true).value_or(QString());
    message.minVersion = read.string("minVersion", false);
    message.maxVersion = read.string("maxVersion", false);
    message.until = read.string("until", false);
    if (!read.ok) return std::nullopt;

    const QJsonValue link = object.value(QLatin1String("link"));
    if (!link.isUndefined() && !link.isNull()) {
        if (!link.isObject()) return std::nullopt;
        message.link = decodeLink(link.toObject());
        if (!message.link) return std::nullopt;
    }
    const QJsonValue apps = object.value(QLatin1String("apps"));
    if (!apps.isUndefined() && !apps.isNull()) {
        if (!apps.isArray()) return std::nullopt;
        QStringList slugs;
        for (const QJsonValue& slug : apps.toArray()) {
            if (!slug.isString()) return std::nullopt;
            slugs.append(slug.toString());
        }
        // An empty array is stored as an empty list, not as absent, so next() then skips the
        // message for every application.
        message.apps = slugs;
    }
    return message;
}

}  // namespace

bool AppMessage::linkOffered(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

std::optional<MessageFeed> MessageFeed::decode(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue messages = document.object().value(QLatin1String("messages"));
    if (!messages.isArray()) return std::nullopt;
    MessageFeed feed;
    for (const QJsonValue& value : messages.toArray()) {
        auto message = decodeMessage(value);
        if (!message) return std::nullopt;
        feed.messages.push_back(std::move(*message));
    }
    return feed;
}

std::optional<AppMessage> MessageFeed::next(const QString& slug, const QString& version,
                                            const QString& today, const QSet<QString>& seen) const {
    for (const AppMessage& message : messages) {
        // Identifiers are the sole key: two messages sharing one are both skipped once either was
        // closed.
        if (seen.contains(message.id)) continue;
        if (message.apps && !message.apps->contains(slug)) continue;
        // A version that compares equal to a bound passes, so both bounds are inclusive.
        if (message.minVersion && compareVersions(version, *message.minVersion) < 0) continue;
        if (message.maxVersion && compareVersions(version, *message.maxVersion) > 0) continue;
        // Text order matches day order because year, month and day have fixed widths, largest unit
        // first. A message whose last day is today is still shown.
        if (message.until && *message.until < today) continue;
        return message;
    }
    return std::nullopt;
}

std::optional<QUrl> MessageFeed::address(const QUrl& site) {
    if (!serviceUrlAllowed(site)) return std::nullopt;
    QUrl url = site;
    // The path is taken encoded and put back with TolerantMode, so escapes survive. In setPath()'s
    // default decoded mode "%20" would turn into "%2520". Both "/a" and "/a/" give
    // "/a/messages.json", and an empty path gives "/messages.json".
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/')) path.append(u'/');
    path.append(QStringLiteral("messages.json"));
    url.setPath(path, QUrl::TolerantMode);
    url.setFragment(QString());
    return url;
}

}  // namespace marrowfen::services
