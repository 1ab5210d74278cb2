#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

namespace marrowfen::services {

// Whether the services may talk to `url`: https with a host, or plain http to a literal
// loopback address (the stand-in servers of tests). Everything else is refused.
bool serviceUrlAllowed(const QUrl& url);

// Bounds of one service request: the whole exchange, redirects included, must end within
// `timeout`, and a body larger than `maxBody` ends it (nothing of it is used).
struct HttpLimits {
    std::chrono::milliseconds timeout{60'000};
    qint64 maxBody = 256 * 1024;
};

// The body of a 200 answer; nothing for any other status, a transport or TLS error, the
// time-out or a body over the limit.
using BodyHandler = std::function<void(std::optional<QByteArray> body)>;

class ServiceReply;

// The one request path of the services. A request says nothing about the user: it carries
// Host, a fixed User-Agent ("Marrowfen/<version>"), Connection: close and, for a post, its
// Content-Type and Content-Length; no language, encoding, cache, cookie or credential header.
// Nothing is cached or kept between requests. HTTP/1.1 over TLS (the system's trust store,
// names verified) or, for loopback addresses only, plain TCP. Every redirect hop must be a
// service URL too. Main thread.
class ServiceHttp : public QObject {
    Q_OBJECT
public:
    explicit ServiceHttp(QString version, QObject* parent = nullptr);

    // `done` is called once, later, on this thread, unless `context` is gone by then. The
    // returned handle aborts the request (then `done` sees nothing); it may be dropped.
    QPointer<ServiceReply> get(const QUrl& url, HttpLimits limits, QObject* context, BodyHandler done);
    QPointer<ServiceReply> postJson(const QUrl& url, const QByteArray& body, HttpLimits limits, QObject* context,
                                    BodyHandler done);

    QByteArray userAgent() const { return userAgent_; }

private:
    QByteArray userAgent_;
};

// One exchange under way; it deletes itself once answered or aborted.
class ServiceReply : public QObject {
    Q_OBJECT
public:
    void abort();

private:
    friend class ServiceHttp;
    ServiceReply(QByteArray method, QByteArray body, QByteArray userAgent, HttpLimits limits, QObject* context,
                 BodyHandler done, QObject* parent);
    ~ServiceReply() override;
    void start(const QUrl& url);
    void send();
    void receive();
    void ended();
    bool parseHead();
    bool parseBody();
    void redirect();
    void finish(std::optional<QByteArray> body);

    enum class Stage { status, headers, body, chunkSize, chunkData, chunkEnd, trailers, complete };

    QByteArray method_;
    QByteArray payload_;
    QByteArray userAgent_;
    HttpLimits limits_;
    QPointer<QObject> context_;
    BodyHandler done_;
    QTimer deadline_;
    QUrl url_;
    int hops_ = 0;
    bool finished_ = false;
    std::unique_ptr<QSslSocket> socket_;
    // The answer as it arrives.
    Stage stage_ = Stage::status;
    QByteArray buffer_;
    qsizetype headBytes_ = 0;
    int status_ = 0;
    qint64 length_ = -1;
    bool chunked_ = false;
    qint64 chunkLeft_ = 0;
    QByteArray location_;
    QByteArray body_;
};

// The same, as free functions over the services' one ServiceHttp.
QPointer<ServiceReply> httpGet(ServiceHttp& network, const QUrl& url, HttpLimits limits, QObject* context,
                               BodyHandler done);
QPointer<ServiceReply> httpPostJson(ServiceHttp& network, const QUrl& url, const QByteArray& body, HttpLimits limits,
                                    QObject* context, BodyHandler done);

}  // namespace marrowfen::services
