/*
 * Sends GET and JSON POST requests and reduces each outcome to a body or nothing. Both calls build
 * the request the same way and give the reply to watch, which ties its checks to the reply's
 * signals. A time-out, a refused redirect and an oversized body all abort the reply, which still
 * ends in its finished signal, so that handler is the one place that calls `done` and releases the
 * reply. The starting URL is not tested on the way, so callers must pass it through
 * serviceUrlAllowed first.
 */
#include "services/service_http.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace marrowfen::services {
namespace {

// Reads are pulled in pieces this large, so a huge answer never sits in memory whole.
constexpr qint64 kReadBuffer = 64 * 1024;

QNetworkRequest serviceRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Makes Qt wait for redirectAllowed before it follows a redirect, which lets watch judge each
    // target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// Watches one reply: collects its body within the limit, enforces the deadline, and answers
// once.
void watch(QNetworkReply* reply, HttpLimits limits, QObject* context, BodyHandler done) {
    struct State {
        QByteArray body;
        bool overflow = false;
    };
    // Shared by the handlers, which run after watch has returned; it goes away with their
    // connections when the reply is deleted.
    auto state = std::make_shared<State>();
    QPointer<QObject> guard(context);
    // Qt stops reading from the network while this buffer is full, so the readyRead handler has to
    // keep emptying it.
    reply->setReadBufferSize(kReadBuffer);

    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    // Started once and not renewed by progress, so a server that trickles data cannot stretch the
    // exchange.
    deadline->start(limits.timeout);

    // Every hop of a redirect must be a service URL too.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (serviceUrlAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });

    auto overLimit = [reply, state] {
        // Set before the abort, because abort can run the finished handler before it returns.
        state->overflow = true;
        reply->abort();
    };
    // A declared length over the limit ends the request before its body is collected. When no
    // length is given, the count in readyRead decides. A body of exactly `maxBody` bytes is
    // accepted.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limits, overLimit] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > limits.maxBody) overLimit();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, limits, overLimit] {
        if (state->overflow) return;
        if (state->body.size() + reply->bytesAvailable() > limits.maxBody) {
            overLimit();
            return;
        }
        state->body.append(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, limits, guard, done] {
        reply->deleteLater();
        // Bytes can still be unread when the reply finishes; they are held to the same limit.
        if (!state->overflow && reply->bytesAvailable() > 0) {
            if (state->body.size() + reply->bytesAvailable() > limits.maxBody)
                state->overflow = true;
            else
                state->body.append(reply->readAll());
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The status is tested as well because other answers, such as 204, also finish without an
        // error.
        const bool accepted = reply->error() == QNetworkReply::NoError && status == 200 && !state->overflow;
        // The handlers are bound to the reply and not to the context, so the reply is released
        // even when the context is gone and `done` is skipped.
        if (!guard) return;
        done(accepted ? std::optional<QByteArray>(std::move(state->body)) : std::nullopt);
    });
}

}  // namespace

bool serviceUrlAllowed(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") return true;
    if (scheme != u"http") return false;
    // Literal addresses only: a name could resolve anywhere.
    const QHostAddress address(url.host());
    // "localhost" does not parse as an address, so it leaves `address` null and is refused.
    return !address.isNull() && address.isLoopback();
}

QPointer<QNetworkReply> httpGet(QNetworkAccessManager& network, const QUrl& url, HttpLimits limits,
                                QObject* context, BodyHandler done) {
    QNetworkReply* reply = network.get(serviceRequest(url));
    watch(reply, limits, context, std::move(done));
    return reply;
}

QPointer<QNetworkReply> httpPostJson(QNetworkAccessManager& network, const QUrl& url,
                                     const QByteArray& body, HttpLimits limits, QObject* context,
                                     BodyHandler done) {
    QNetworkRequest request = serviceRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network.post(request, body);
    watch(reply, limits, context, std::move(done));
    return reply;
}

}  // namespace marrowfen::services
