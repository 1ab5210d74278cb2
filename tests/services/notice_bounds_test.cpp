#include <QTest>

#include "services/notice_bounds.h"
#include "services/notices.h"

using namespace marrowfen::services;

namespace {

const QString ellipsis = QString(QChar(0x2026));
const QString acute = QString(QChar(0x0301));

QString repeated(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

class NoticeBoundsTest : public QObject {
    Q_OBJECT
private slots:
    void cutsAtACharacterBoundary_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::addRow("short stays") << "Hello" << 10 << "Hello";
        QTest::addRow("exactly the limit stays") << "abcde" << 5 << "abcde";
        QTest::addRow("one over: limit - 1 and the ellipsis") << "abcdef" << 5 << QString("abcd" + ellipsis);
        QTest::addRow("no space before the ellipsis") << "abc   defgh" << 5 << QString("abc" + ellipsis);
        // Four clusters of two code units each: the pairs are counted and kept whole.
        QTest::addRow("surrogate pairs kept whole")
            << repeated(QString::fromUtf8("\U0001F600"), 4) << 3 << QString(repeated(QString::fromUtf8("\U0001F600"), 2) + ellipsis);
        // A base with its marks is one character: "é" as e + U+0301 six times over is six.
        QTest::addRow("a base keeps its marks") << repeated("e" + acute, 6) << 6 << repeated("e" + acute, 6);
        QTest::addRow("marks never split from their base") << repeated("e" + acute, 6) << 4 << QString(repeated("e" + acute, 3) + ellipsis);
    }
    void cutsAtACharacterBoundary() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QTEST(NoticeBounds::cut(text, limit), "shown");
    }

    void dropsMarksBeyondASmallRun_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString four = repeated(acute, NoticeBounds::marksPerBase);
        QTest::addRow("plain text untouched") << "Caf\u00e9 na\u00efve" << "Caf\u00e9 na\u00efve";
        QTest::addRow("Vietnamese two marks kept") << QString("e" + QString(QChar(0x0302)) + QString(QChar(0x0301)))
                                                   << QString("e" + QString(QChar(0x0302)) + QString(QChar(0x0301)));
        QTest::addRow("a pile cut to the run") << QString("Z" + repeated(acute, 60) + "a") << QString("Z" + four + "a");
        QTest::addRow("each base its own run") << QString("a" + repeated(acute, 9) + "b" + repeated(acute, 9))
                                               << QString("a" + four + "b" + four);
        QTest::addRow("marks with no base") << repeated(acute, 9) << four;
        // U+1D167 is a combining mark outside the basic plane.
        const QString astral = QString::fromUtf8("\U0001D167");
        QTest::addRow("marks outside the basic plane") << QString("x" + repeated(astral, 7)) << QString("x" + repeated(astral, 4));
    }
    void dropsMarksBeyondASmallRun() {
        QFETCH(QString, text);
        QTEST(NoticeBounds::withoutMarkPiles(text), "kept");
    }

    void heights_data() {
        QTest::addColumn<double>("body");
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("viewport");
        QTest::addRow("fits: all of it") << 120.0 << 300.0 << 18.0 << 120.0;
        QTest::addRow("too tall: what is left") << 900.0 << 300.0 << 18.0 << 300.0;
        QTest::addRow("nothing left: one line") << 900.0 << -40.0 << 18.0 << 18.0;
        QTest::addRow("never taller than the body") << 10.0 << -40.0 << 18.0 << 10.0;
        QTest::addRow("whole pixels") << 239.75 << 300.0 << 17.125 << 240.0;
    }
    void heights() {
        QFETCH(double, body);
        QFETCH(double, available);
        QFETCH(double, minimum);
        QTEST(NoticeBounds::bodyViewportHeight(body, available, minimum), "viewport");
    }

    void cardIsAtMostThreeFifthsOfThePage() {
        QCOMPARE(NoticeBounds::cardMaximumHeight(700), 420.0);
        QCOMPARE(NoticeBounds::cardMaximumHeight(-5), 0.0);
    }

    // The card's texts for a feed message are bounded; the usage question is ours and whole.
    void theCardShowsBoundedTexts() {
        AppMessage message;
        message.id = "m";
        message.title = repeated("t", 500);
        message.body = repeated("w", 250'000);
        message.link = AppMessage::Link{repeated("Z" + repeated(acute, 30), 300), QUrl("https://example.org/")};
        const Notices::Card card = Notices::card(Notices::Notice{message}, "Marrowfen");
        QCOMPARE(card.title, QString(repeated("t", 199) + ellipsis));
        QCOMPARE(card.text, QString(repeated("w", 1999) + ellipsis));
        QCOMPARE(card.linkTitle, QString(repeated("Z" + repeated(acute, 4), 199) + ellipsis));
        const Notices::Card question = Notices::card(Notices::Notice{}, "Marrowfen");
        QVERIFY(question.text.startsWith("Once a day, Marrowfen would tell us"));
        QVERIFY(!question.text.endsWith(ellipsis));
    }
};

QTEST_MAIN(NoticeBoundsTest)
#include "notice_bounds_test.moc"
