#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace marrowfen::services {

// Whether the services may talk to `url`: https with a host, or plain http to a literal
// loopback address (the stand-in servers of tests). Everything else is refused.
bool serviceUrlAllowed(const QUrl& url);

// Bounds of one service request: the whole exchange must end within `timeout`, and a body
// larger than `maxBody` aborts the reply (nothing of it is used).
struct HttpLimits {
    std::chrono::milliseconds timeout{60'000};
    qint64 maxBody = 256 * 1024;
};

// The body of a 200 answer; nothing for any other status, a transport error, the time-out or
// a body over the limit.
using BodyHandler = std::function<void(std::optional<QByteArray> body)>;

// Every request bypasses caches and carries no cookies or credentials. `done` is called once,
// later, on the calling thread, unless `context` is gone by then. The returned handle aborts
// the request (then `done` sees nothing); it may be dropped.
QPointer<QNetworkReply> httpGet(QNetworkAccessManager& network, const QUrl& url, HttpLimits limits,
                                QObject* context, BodyHandler done);
QPointer<QNetworkReply> httpPostJson(QNetworkAccessManager& network, const QUrl& url,
                                     const QByteArray& body, HttpLimits limits, QObject* context,
                                     BodyHandler done);

}  // namespace marrowfen::services
