/*
 * Takes connections, gathers each one's bytes in a buffer of its own and, once a request is
 * complete, records it and asks `respond` what to do. The mode of the Response then sends the
 * socket to write(), to stream(), to the held list, or nowhere. Call listen() before url(), since
 * the port is known only from then on. Everything runs from signals on the event loop of the
 * server's thread, so a client that blocks that thread without running events gets no answer.
 */
#pragma once

// A small HTTP/1.1 stand-in server on 127.0.0.1 for service tests. Each request gets the
// answer `respond` gives; answers can also be held back, never sent, or streamed slowly so a
// test can see when the client gives up.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace marrowfen::testing {

class LocalHttpServer final : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    struct Response {
        enum class Mode { answer, never, hold, stream };
        int status = 200;
        QByteArray body;
        Mode mode = Mode::answer;
        // Used in stream mode in place of body, which is then ignored.
        qint64 streamBytes = 0;      // stream: this many bytes of "x"
        // Without the length, a client can tell the end of the body only by the connection
        // closing.
        bool streamLength = true;    // stream: announce them in Content-Length
    };

    static Response ok(QByteArray body) { return Response{200, std::move(body)}; }
    static Response status(int code, QByteArray body = {}) { return Response{code, std::move(body)}; }

    LocalHttpServer() {
        // A test that sets nothing still gets status 200 with an empty JSON object.
        respond = [](const Request&) { return ok("{}"); };
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    // Port 0 lets the system pick a free port, so tests running side by side don't collide.
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    void close() { server_.close(); }

    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const {
        // The path goes in last, so a "%20" in it isn't taken for a placeholder by a later arg().
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
    }

    // Sends the held answers now.
    void releaseHeld(const Response& response) {
        auto held = std::move(held_);
        held_.clear();
        for (const auto& socket : held)
            if (socket) write(socket, response);
    }
    // Also counts held requests whose client has gone, since entries leave the list only in
    // releaseHeld().
    int heldCount() const { return int(held_.size()); }

    std::function<Response(const Request&)> respond;
    QByteArray location;      // when set, every answer carries this Location header
    // The chunk sizes and the final chunk must therefore be part of the body the test supplies.
    bool chunkedRaw = false;  // every answer's body is sent as is after "Transfer-Encoding: chunked"
    QList<Request> requests;
    // Adds up over all streams of this server and is never reset.
    qint64 streamed = 0;           // body bytes a stream got into the socket
    bool streamCutShort = false;   // the client went away before a stream ended

private:
    void accept() {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // drained.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            // Shared with the lambda, which keeps the buffer alive for as long as the socket's
            // connection exists.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                parse(socket, *buffer);
            });
            // Deleting the socket is what turns the QPointers to it null.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Handles at most one complete request per call. With the headers or body still incomplete it
    // returns and leaves the buffer as it is, and the next readyRead tries again with more bytes.
    void parse(QTcpSocket* socket, QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        // Splitting at the line feed leaves a carriage return at the end of lines, which trimmed()
        // takes off.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request without the header counts as having no body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 20, parsing waits
        // for 124 bytes.
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Recorded before `respond` runs, so the callback can count the current request too.
        requests.append(request);
        const Response response = respond(request);
        switch (response.mode) {
        // The socket stays open without an answer until the client leaves or the server object
        // goes.
        case Response::Mode::never: break;
        case Response::Mode::hold: held_.append(socket); break;
        case Response::Mode::answer: write(socket, response); break;
        case Response::Mode::stream: stream(socket, response); break;
        }
    }

    QByteArray head(int status, qint64 length, bool withLength) const {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nConnection: close\r\n";
        out += "Content-Type: application/json\r\n";
        if (withLength) out += "Content-Length: " + QByteArray::number(length) + "\r\n";
        if (!location.isEmpty()) out += "Location: " + location + "\r\n";
        if (chunkedRaw) out += "Transfer-Encoding: chunked\r\n";
        return out + "\r\n";
    }

    void write(QTcpSocket* socket, const Response& response) {
        // Content-Length is left out for chunked answers, where the chunks themselves mark the
        // end.
        socket->write(head(response.status, response.body.size(), !chunkedRaw));
        socket->write(response.body);
        // Closes only after the bytes still waiting have been sent.
        socket->disconnectFromHost();
    }

    // Streams in 64 KiB pieces, one a millisecond, until done or the client leaves.
    void stream(QTcpSocket* socket, const Response& response) {
        socket->write(head(response.status, response.streamBytes, response.streamLength));
        // As a child of the socket, the timer goes when the socket does.
        auto* pace = new QTimer(socket);
        // Shared by both handlers below, so the disconnect handler sees how much was still unsent.
        auto left = std::make_shared<qint64>(response.streamBytes);
        QPointer<QTcpSocket> guard(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, left] {
            if (*left > 0) streamCutShort = true;
        });
        QObject::connect(pace, &QTimer::timeout, this, [this, guard, pace, left] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                if (*left > 0) streamCutShort = true;
                pace->stop();
                return;
            }
            // Skips a tick while the client reads too slowly. At most 320 KiB can wait in the
            // socket (256 plus one piece), so `streamed` stays close to what the client has taken.
            if (guard->bytesToWrite() > 256 * 1024) return;
            // The last piece is the remainder: 100 KiB goes out as 64 and then 36.
            const qint64 piece = std::min<qint64>(*left, 64 * 1024);
            const qint64 written = guard->write(QByteArray(piece, 'x'));
            if (written < 0) {
                streamCutShort = true;
                pace->stop();
                return;
            }
            streamed += written;
            *left -= written;
            // Nothing is left at this point, so the disconnect that follows doesn't count as cut
            // short.
            if (*left == 0) {
                pace->stop();
                guard->disconnectFromHost();
            }
        });
        pace->start(1);
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> held_;
};

}  // namespace marrowfen::testing
