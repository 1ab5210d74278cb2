// SIGTERM and SIGINT end the program from its loop; a loop that never turns again cannot keep
// the process alive past the grace. Each case runs this binary again as a child in one role.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/shell/signal_quit.h"

using namespace std::chrono_literals;

namespace {

// The child: prints "ready" once the handlers are in, then is idle, busy briefly (inside the
// grace), busy long (past it) or frozen; prints "clean" only after the loop returned and the
// teardown ran.
int child(const char* role) {
    int argc = 1;
    char name[] = "signal_quit_child";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        const bool brief = std::strcmp(role, "brief") == 0;
        marrowfen::SignalQuit quit(app, brief ? 2000ms : 400ms);
        QTimer::singleShot(0, &app, [role, brief] {
            std::printf("ready\n");
            std::fflush(stdout);
            if (brief) {
                QThread::msleep(200);
            } else if (std::strcmp(role, "busy") == 0) {
                // Work on the loop's thread well past the grace, then it turns again.
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 1500) {
                }
            } else if (std::strcmp(role, "frozen") == 0) {
                for (;;) ::pause();
            }
        });
        status = QCoreApplication::exec();
    }
    std::printf("clean\n");
    std::fflush(stdout);
    return status;
}

}  // namespace

class SignalQuitTest : public QObject {
    Q_OBJECT
private slots:
    void signalsQuitTheLoop_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("clean");
        QTest::addRow("idle, SIGTERM") << "idle" << SIGTERM << 0 << true;
        QTest::addRow("idle, SIGINT") << "idle" << SIGINT << 0 << true;
        // Busy past the grace: the loop never got to the quit in time.
        QTest::addRow("busy, SIGTERM") << "busy" << SIGTERM << 128 + SIGTERM << false;
        QTest::addRow("frozen, SIGTERM") << "frozen" << SIGTERM << 128 + SIGTERM << false;
        QTest::addRow("frozen, SIGINT") << "frozen" << SIGINT << 128 + SIGINT << false;
    }
    void signalsQuitTheLoop() {
        QFETCH(QString, role);
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(bool, clean);
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), role});
        QVERIFY(process.waitForReadyRead(5000));
        QCOMPARE(process.readLine().trimmed(), QByteArray("ready"));
        QElapsedTimer took;
        took.start();
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(process.readAll().contains("clean"), clean);
        QVERIFY2(took.elapsed() < 3000, qPrintable(QString::number(took.elapsed())));
    }

    // Busy for less than the grace: the quit waits for the loop and everything is torn down.
    void aShortBusySpellStillQuitsCleanly() {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("brief")});
        QVERIFY(process.waitForReadyRead(5000));
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAll().contains("clean"));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return child(argv[2]);
    QCoreApplication app(argc, argv);
    SignalQuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "signal_quit_test.moc"
