/*
 * Runs each request as one ServiceReply that owns a socket, writes the request by hand and parses
 * the answer as it arrives. start() connects, send() writes once the connection is ready, and
 * receive() feeds the bytes through parseHead() and parseBody(), which move `stage_` forward. A
 * redirect queues another start() on the same reply, so the deadline and the hop count span the
 * whole exchange. Success, refusal, time-out and abort all end in finish(), which acts once, drops
 * the socket, schedules the reply's deletion and hands over the result.
 */
#include "services/service_http.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QSslSocket>

namespace marrowfen::services {
namespace {

constexpr qsizetype kMaxHead = 64 * 1024;  // status line and headers
constexpr int kMaxHops = 5;

// The target as sent: the path (at least "/") and the query, percent-encoded.
QByteArray target(const QUrl& url) {
    QByteArray out = url.path(QUrl::FullyEncoded).toLatin1();
    if (out.isEmpty()) out = "/";
    if (url.hasQuery()) out += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return out;
}

QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A colon inside the host means an IPv6 literal, which needs brackets to keep it apart from
    // the port: ::1 on port 8080 becomes [::1]:8080.
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = url.scheme().toLower() == u"https" ? 443 : 80;
    const int port = url.port(defaultPort);
    if (port != defaultPort) host += ':' + QByteArray::number(port);
    return host;
}

// One line ending in LF (a CR before it dropped) from the front of `buffer`, or nothing yet.
std::optional<QByteArray> takeLine(QByteArray& buffer) {
    const qsizetype end = buffer.indexOf('\n');
    // An unfinished line stays in the buffer untouched, so the caller can simply try again when
    // more bytes have come.
    if (end < 0) return std::nullopt;
    QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

}  // namespace

bool serviceUrlAllowed(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") return true;
    if (scheme != u"http") return false;
    // Literal addresses only: a name could resolve anywhere.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

ServiceHttp::ServiceHttp(QString version, QObject* parent)
    : QObject(parent), userAgent_(QByteArrayLiteral("Marrowfen/") + version.toLatin1()) {}

QPointer<ServiceReply> ServiceHttp::get(const QUrl& url, HttpLimits limits, QObject* context, BodyHandler done) {
    auto* reply = new ServiceReply("GET", {}, userAgent_, limits, context, std::move(done), this);
    reply->start(url);
    return reply;
}

QPointer<ServiceReply> ServiceHttp::postJson(const QUrl& url, const QByteArray& body, HttpLimits limits,
                                             QObject* context, BodyHandler done) {
    auto* reply = new ServiceReply("POST", body, userAgent_, limits, context, std::move(done), this);
    reply->start(url);
    return reply;
}

QPointer<ServiceReply> httpGet(ServiceHttp& network, const QUrl& url, HttpLimits limits, QObject* context,
                               BodyHandler done) {
    return network.get(url, limits, context, std::move(done));
}

QPointer<ServiceReply> httpPostJson(ServiceHttp& network, const QUrl& url, const QByteArray& body, HttpLimits limits,
                                    QObject* context, BodyHandler done) {
    return network.postJson(url, body, limits, context, std::move(done));
}

ServiceReply::ServiceReply(QByteArray method, QByteArray body, QByteArray userAgent, HttpLimits limits,
                           QObject* context, BodyHandler done, QObject* parent)
    : QObject(parent),
      method_(std::move(method)),
      payload_(std::move(body)),
      userAgent_(std::move(userAgent)),
      limits_(limits),
      context_(context),
      done_(std::move(done)) {
    // Started here and not in start(), so redirects share one time budget instead of renewing it
    // at every hop.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    deadline_.start(limits_.timeout);
}

ServiceReply::~ServiceReply() = default;

void ServiceReply::abort() {
    if (finished_) return;
    // With the handler gone, finish() still cleans up but reports to nobody.
    done_ = nullptr;
    finish(std::nullopt);
}

void ServiceReply::start(const QUrl& url) {
    if (!serviceUrlAllowed(url)) {
        // Answered later, like every other outcome.
        QMetaObject::invokeMethod(this, [this] { finish(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Each redirect hop comes through here again, so everything read from the previous answer is
    // reset. The method, payload, hop count and deadline carry over.
    url_ = url;
    stage_ = Stage::status;
    buffer_.clear();
    headBytes_ = 0;
    status_ = 0;
    length_ = -1;
    chunked_ = false;
    location_.clear();
    body_.clear();
    if (socket_) {
        // Disconnected first, because abort() can emit `disconnected`, which would run ended() for
        // an answer that has already been dealt with.
        socket_->disconnect(this);
        socket_->abort();
        socket_.release()->deleteLater();
    }
    socket_ = std::make_unique<QSslSocket>();
    socket_->setProxy(QNetworkProxy::NoProxy);
    // Caps what the socket holds unread, so a fast peer cannot fill memory ahead of the limits
    // checked in the parsers.
    socket_->setReadBufferSize(64 * 1024);
    connect(socket_.get(), &QAbstractSocket::readyRead, this, &ServiceReply::receive);
    connect(socket_.get(), &QAbstractSocket::disconnected, this, &ServiceReply::ended);
    connect(socket_.get(), &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The peer closing after a body read to its end is how an unsized answer ends.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            ended();
            return;
        }
        finish(std::nullopt);
    });
    const quint16 port = quint16(url.port(url.scheme().toLower() == u"https" ? 443 : 80));
    if (url.scheme().toLower() == u"https") {
        // Waits for `encrypted` and not `connected`, so no byte of the request is written before
        // the TLS handshake has succeeded.
        connect(socket_.get(), &QSslSocket::encrypted, this, &ServiceReply::send);
        socket_->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket_.get(), &QAbstractSocket::connected, this, &ServiceReply::send);
        socket_->connectToHost(url.host(), port);
    }
}

void ServiceReply::send() {
    QByteArray request = method_ + ' ' + target(url_) + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader(url_) + "\r\n";
    request += "User-Agent: " + userAgent_ + "\r\n";
    request += "Connection: close\r\n";
    if (method_ == "POST") {
        request += "Content-Type: application/json\r\n";
        request += "Content-Length: " + QByteArray::number(payload_.size()) + "\r\n";
    }
    request += "\r\n";
    if (method_ == "POST") request += payload_;
    socket_->write(request);
}

void ServiceReply::receive() {
    if (finished_ || !socket_) return;
    while (socket_->bytesAvailable() > 0 && !finished_) {
        buffer_ += socket_->read(64 * 1024);
        if (stage_ == Stage::status || stage_ == Stage::headers) {
            // A false result must leave the loop at once: finish() may have released `socket_`,
            // which the loop condition would dereference.
            if (!parseHead()) return;
        }
        // Runs in the same round as the head, since body bytes often arrive with it and an empty
        // body brings no further bytes to wake the parser.
        if (stage_ != Stage::status && stage_ != Stage::headers && !parseBody()) return;
    }
}

// The status line and headers; false when the answer is refused or handled (finished).
bool ServiceReply::parseHead() {
    while (stage_ == Stage::status || stage_ == Stage::headers) {
        const qsizetype before = buffer_.size();
        auto line = takeLine(buffer_);
        if (!line) {
            // Counts the unfinished line too, so a peer that never sends a line end still meets
            // the limit.
            if (headBytes_ + buffer_.size() > kMaxHead) finish(std::nullopt);
            return !finished_;
        }
        // Measured by how much the buffer shrank, which includes the line ending. The total also
        // runs on across interim answers.
        headBytes_ += before - buffer_.size();
        if (headBytes_ > kMaxHead) {
            finish(std::nullopt);
            return false;
        }
        if (stage_ == Stage::status) {
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line->split(' ');
            bool ok = false;
            // value(1) is empty when the line has no second word, so the conversion fails and the
            // answer is refused.
            status_ = parts.value(1).toInt(&ok);
            if (!line->startsWith("HTTP/1.") || !ok) {
                finish(std::nullopt);
                return false;
            }
            stage_ = Stage::headers;
            continue;
        }
        if (!line->isEmpty()) {
            const qsizetype colon = line->indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line->left(colon).trimmed().toLower();
            const QByteArray value = line->mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                // A repeated length is accepted only if it agrees: 5 and 5 pass, 5 and 6 end the
                // request.
                if (!ok || length < 0 || (length_ >= 0 && length_ != length)) {
                    finish(std::nullopt);
                    return false;
                }
                length_ = length;
            } else if (name == "transfer-encoding") {
                chunked_ = value.toLower().trimmed().endsWith("chunked");
            } else if (name == "location") {
                location_ = value;
            }
            continue;
        }
        // The end of the headers.
        if (status_ >= 100 && status_ < 200) {  // an interim answer: the real one follows
            // Goes back to expecting a status line, and forgets the interim head's framing so that
            // it cannot apply to the real answer.
            stage_ = Stage::status;
            length_ = -1;
            chunked_ = false;
            continue;
        }
        if (status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308) {
            redirect();
            return false;
        }
        if (status_ != 200) {
            finish(std::nullopt);
            return false;
        }
        // A declared length over the limit is refused before any of the body is collected.
        if (!chunked_ && length_ > limits_.maxBody) {
            finish(std::nullopt);
            return false;
        }
        // Chunked framing wins over a Content-Length when both are present.
        stage_ = chunked_ ? Stage::chunkSize : Stage::body;
        if (!chunked_ && length_ == 0) stage_ = Stage::complete;
    }
    return true;
}

// The body as far as it has come; false once finished.
bool ServiceReply::parseBody() {
    // Loops so that one read can cross several stages. For "5\r\nhello\r\n0\r\n\r\n" it reads size
    // 5, takes "hello", consumes the line end, reads size 0, sees the empty trailer line and
    // completes. Returning true means more bytes are needed.
    for (;;) {
        switch (stage_) {
        case Stage::body: {
            body_ += buffer_;
            buffer_.clear();
            // Bytes beyond the declared length fail the request; they are not cut off.
            if (body_.size() > limits_.maxBody || (length_ >= 0 && body_.size() > length_)) {
                finish(std::nullopt);
                return false;
            }
            if (length_ >= 0 && body_.size() == length_) stage_ = Stage::complete;
            if (stage_ != Stage::complete) return true;
            break;
        }
        case Stage::chunkSize: {
            auto line = takeLine(buffer_);
            if (!line) {
                if (buffer_.size() > 1024) finish(std::nullopt);
                return !finished_;
            }
            bool ok = false;
            // Drops any chunk extension: "1a;name=x" leaves "1a", which is 26 bytes.
            const QByteArray size = line->left(line->indexOf(';') < 0 ? line->size() : line->indexOf(';')).trimmed();
            chunkLeft_ = size.toLongLong(&ok, 16);
            if (!ok || chunkLeft_ < 0 || body_.size() + chunkLeft_ > limits_.maxBody) {
                finish(std::nullopt);
                return false;
            }
            stage_ = chunkLeft_ == 0 ? Stage::trailers : Stage::chunkData;
            break;
        }
        case Stage::chunkData: {
            // Takes no more than this chunk's share, leaving the next size line in the buffer.
            const qsizetype take = qsizetype(std::min<qint64>(chunkLeft_, buffer_.size()));
            body_ += buffer_.left(take);
            buffer_.remove(0, take);
            chunkLeft_ -= take;
            if (chunkLeft_ > 0) return true;
            stage_ = Stage::chunkEnd;
            break;
        }
        case Stage::chunkEnd: {
            auto line = takeLine(buffer_);
            if (!line) return true;
            if (!line->isEmpty()) {
                finish(std::nullopt);
                return false;
            }
            stage_ = Stage::chunkSize;
            break;
        }
        case Stage::trailers: {
            auto line = takeLine(buffer_);
            if (!line) {
                if (buffer_.size() > kMaxHead) finish(std::nullopt);
                return !finished_;
            }
            // Trailer fields are read and discarded; the empty line ends the answer.
            if (line->isEmpty()) stage_ = Stage::complete;
            break;
        }
        case Stage::complete:
            finish(std::move(body_));
            return false;
        case Stage::status:
        case Stage::headers:
            return true;
        }
    }
}

void ServiceReply::ended() {
    if (finished_) return;
    // Read what is left first.
    if (socket_ && socket_->bytesAvailable() > 0) receive();
    // receive() may have completed or refused the answer just now.
    if (finished_) return;
    // An answer without length or chunks ends when the peer closes; any other answer is cut.
    if (stage_ == Stage::body && length_ < 0 && !chunked_)
        finish(std::move(body_));
    else
        finish(std::nullopt);
}

void ServiceReply::redirect() {
    const QUrl next = url_.resolved(QUrl::fromEncoded(location_, QUrl::StrictMode));
    // Five redirects are followed and the sixth fails. An empty location ends the request before
    // the count is touched.
    if (location_.isEmpty() || ++hops_ > kMaxHops || !serviceUrlAllowed(next)) {
        finish(std::nullopt);
        return;
    }
    // 303, and 301 or 302 after a post, go on as a GET without the body.
    if (status_ == 303 || ((status_ == 301 || status_ == 302) && method_ == "POST")) {
        // Reached only for those cases; 307 and 308 repeat the original method with its payload.
        method_ = "GET";
        payload_.clear();
    }
    // Queued because this runs inside a signal of the socket that start() replaces. An abort or
    // time-out may come in between, hence the second look at `finished_`.
    QMetaObject::invokeMethod(this, [this, next] { if (!finished_) start(next); }, Qt::QueuedConnection);
}

void ServiceReply::finish(std::optional<QByteArray> body) {
    if (finished_) return;
    finished_ = true;
    deadline_.stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        // Deleted later, as finish() is often called from one of this socket's own signals.
        socket_.release()->deleteLater();
    }
    deleteLater();
    // Moved out and called last, so the reply is already settled whatever the handler does. A
    // destroyed context means no call.
    BodyHandler done = std::move(done_);
    if (done && context_) done(std::move(body));
}

}  // namespace marrowfen::services
