// The notice card against what a feed can send: the largest allowed title and body, one
// 250,000-character word, a long link title, stacked combining marks. The card stays inside
// the 460 x 700 page with its close button reachable, and laying it out costs about what a
// short message costs.

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"
#include "services/app_services.h"
#include "services/notice_bounds.h"
#include "services/notices.h"
#include "services/qml/notices_qml.h"

using namespace marrowfen;
using namespace marrowfen::services;

Q_DECLARE_METATYPE(marrowfen::services::AppMessage)

namespace {

constexpr int pageWidth = 460;
constexpr int pageHeight = 700;
// The most a layout may cost against a short message's (a fraction of a millisecond here).
// The largest allowed message takes a few milliseconds at most; before the bounds a
// 5,000-character word took seconds, some ten thousand times a short message.
constexpr double costRatio = 100;

QString words(int characters) {
    const QString word = QStringLiteral("Sunday ");
    QString out;
    while (out.size() < characters) out += word;
    return out.left(characters);
}

AppMessage message(QString title, QString body, QString linkTitle = QStringLiteral("Read more")) {
    AppMessage m;
    m.id = QStringLiteral("m");
    m.title = std::move(title);
    m.body = std::move(body);
    if (!linkTitle.isEmpty()) m.link = AppMessage::Link{std::move(linkTitle), QUrl(QStringLiteral("https://example.org/n"))};
    return m;
}

QString piledMarks(int bases, int marks) {
    QString out;
    for (int i = 0; i < bases; ++i) {
        out += u'Z';
        for (int j = 0; j < marks; ++j) out += QChar(0x0300 + (j % 0x60));
    }
    return out;
}

}  // namespace

class NoticeCardTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<QQuickView> view_;

    QQuickItem* card() const { return view_->rootObject()->property("card").value<QQuickItem*>(); }
    QQuickItem* part(const char* name) const { return card()->findChild<QQuickItem*>(QLatin1String(name)); }

    // Stages `m` and draws the page once; the nanoseconds that took.
    qint64 layOut(const AppMessage& m) {
        services_->notices()->show(std::nullopt);
        (void)view_->grabWindow();
        QElapsedTimer timer;
        timer.start();
        services_->notices()->show(Notices::Notice{m});
        (void)view_->grabWindow();
        return timer.nsecsElapsed();
    }
    // The fastest of five runs, so a busy machine's scheduling does not decide.
    qint64 cost(const AppMessage& m) {
        qint64 best = layOut(m);
        for (int i = 0; i < 4; ++i) best = std::min(best, layOut(m));
        return best;
    }

private slots:
    void initTestCase() {
        services_ = std::make_unique<AppServices>(AppServices::Context{});
        provideToQml(services_.get());
        Views::prepareEngine(engine_);
        view_ = std::make_unique<QQuickView>(&engine_, nullptr);
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(pageWidth, pageHeight);
        QQmlComponent page(&engine_);
        page.setData(R"(
            import QtQuick
            import AppServices
            Rectangle {
                color: "white"
                readonly property Item card: host.card
                NoticeHost { id: host; anchors.fill: parent; animated: false }
            })",
                     QUrl::fromLocalFile(QStringLiteral("/notice_page.qml")));
        QObject* root = page.create();
        QVERIFY2(root, qPrintable(page.errorString()));
        view_->setContent(QUrl(), &page, root);
        QVERIFY(view_->rootObject());
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanupTestCase() {
        view_.reset();
        provideToQml(nullptr);
    }

    void staysInsideThePageAndLaysOutCheaply_data() {
        QTest::addColumn<AppMessage>("m");
        QTest::addRow("largest title and body")
            << message(words(NoticeBounds::titleLimit), words(NoticeBounds::bodyLimit));
        QTest::addRow("2,300 ordinary characters") << message(QStringLiteral("News"), words(2300));
        QTest::addRow("one 250,000-character word") << message(QStringLiteral("News"), QString(250'000, u'w'));
        QTest::addRow("one 250,000-character title") << message(QString(250'000, u'T'), QStringLiteral("Body"));
        QTest::addRow("40-character link title")
            << message(QStringLiteral("News"), QStringLiteral("Body"), QString(40, u'W'));
        QTest::addRow("stacked combining marks") << message(piledMarks(20, 80), piledMarks(300, 200));
    }
    void staysInsideThePageAndLaysOutCheaply() {
        QFETCH(AppMessage, m);
        // A short message lays out in a tenth of a millisecond, where a busy machine's jitter
        // alone is several times that: it counts as half a millisecond at least. The freezes
        // this guards against took seconds.
        const qint64 shortCost = std::max<qint64>(cost(message(QStringLiteral("Title"), QStringLiteral("Body"))), 500'000);
        const qint64 thisCost = cost(m);
        qInfo("%s: %.2f ms, a short message %.2f ms", QTest::currentDataTag(), thisCost / 1e6, shortCost / 1e6);
        QVERIFY2(double(thisCost) <= costRatio * double(shortCost),
                 qPrintable(QStringLiteral("%1 ms against %2 ms for a short message")
                                .arg(thisCost / 1e6, 0, 'f', 1)
                                .arg(shortCost / 1e6, 0, 'f', 1)));

        QQuickItem* page = view_->rootObject();
        QQuickItem* c = card();
        QTRY_VERIFY(c->isVisible());
        const QRectF onPage = c->mapRectToItem(page, QRectF(0, 0, c->width(), c->height()));
        QVERIFY2(QRectF(0, 0, pageWidth, pageHeight).contains(onPage),
                 qPrintable(QStringLiteral("card at %1,%2 %3x%4").arg(onPage.x()).arg(onPage.y()).arg(onPage.width()).arg(onPage.height())));
        QCOMPARE(c->width(), 320.0);
        QVERIFY(c->height() <= NoticeBounds::cardMaximumHeight(pageHeight));

        // Every button lies within the card's padding.
        for (const char* name : {"closeButton", "linkButton"}) {
            QQuickItem* button = part(name);
            QVERIFY(button);
            const QRectF box = button->mapRectToItem(c, QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= c->width() - 12 && box.top() >= 0 && box.bottom() <= c->height(),
                     qPrintable(QStringLiteral("%1 at %2..%3").arg(QLatin1String(name)).arg(box.left()).arg(box.right())));
        }

        // The close button is reachable: a click on it closes the notice.
        QQuickItem* close = part("closeButton");
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_VERIFY(!services_->notices()->showing());
    }

    // A body taller than the card may be scrolls inside it.
    void aTallBodyScrollsInsideTheCard() {
        services_->notices()->show(Notices::Notice{message(QStringLiteral("News"), words(NoticeBounds::bodyLimit))});
        QQuickItem* body = part("noticeBody");
        QVERIFY(body);
        QTRY_VERIFY(body->property("contentHeight").toDouble() > body->height() + 100);
        QVERIFY(body->property("interactive").toBool());
        services_->notices()->show(std::nullopt);
    }
};

QTEST_MAIN(NoticeCardTest)
#include "notice_card_test.moc"
