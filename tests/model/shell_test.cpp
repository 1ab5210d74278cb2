/*
 * Starts real child processes through Shell and checks what comes back: exit status, both output
 * streams, time-outs, the output limit, inherited descriptors and the search path. Most tests
 * write a small sh script into a temporary folder and run it with a blocking call, while the later
 * ones go through the future that Shell::run returns and check threads and concurrency. Process
 * state and memory are read from /proc, so the tests need Linux. Test methods run in one process,
 * so a changed signal disposition or an open descriptor has to be put back before the next one
 * starts.
 */
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/model/shell.h"
#include "support/temp_tree.h"

using namespace marrowfen;

Q_DECLARE_METATYPE(std::optional<Shell::Output>)

namespace {

// A stand-in tool: a small sh script in the temporary folder.
QString script(const testing::TempTree& tree, const char* name, const QByteArray& body) {
    tree.text(name, "#!/bin/sh\n" + body.toStdString() + "\n");
    // The file has to exist before its mode can be changed, and without execute permission the
    // kernel would refuse to start it.
    const std::string path = tree.at(name);
    ::chmod(path.c_str(), 0755);
    return QString::fromStdString(path);
}

// Blocks until the run is over and takes the path as given, so tests using it do not depend on the
// search path.
std::optional<Shell::Output> execute(const QString& path, const QStringList& args, double timeout) {
    return Shell::execute(path, args, Shell::childEnvironment(), timeout);
}

// Whether a process has gone, or is a zombie nobody reaps (nothing runs any more).
bool processEnded(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // A pid without a stat file no longer exists.
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself contain spaces or a closing one, so
    // the last ')' is the only reliable mark. The state letter follows two characters later: in
    // "123 (sleep) Z 1" the mark is at index 10 and 'Z' at 12.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the whole field name match. For "VmRSS:   5120 kB" the rest of the line is
    // parsed as 5120, since std::stoll skips leading blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    // No memory figure is negative, so -1 tells a caller that the field was not found.
    return -1;
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void finishedRuns_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

        QTest::addRow("exit 0") << QByteArray("echo hello") << 0 << "hello\n" << "";
        QTest::addRow("exit 3") << QByteArray("echo out; echo err >&2; exit 3") << 3 << "out\n" << "err\n";
        QTest::addRow("exit 255") << QByteArray("exit 255") << 255 << "" << "";
        QTest::addRow("stderr only") << QByteArray("echo 'daemon down' >&2; exit 1") << 1 << "" << "daemon down\n";
        // A death by signal is reported the way a shell does it, as 128 plus the signal number:
        // 128 + 9 = 137 here and 128 + 15 = 143 for SIGTERM below.
        QTest::addRow("killed by SIGKILL") << QByteArray("kill -KILL $$") << 137 << "" << "";
        QTest::addRow("killed by SIGTERM") << QByteArray("kill -TERM $$") << 143 << "" << "";
        // cat returns at once only if its input is already at the end; with an open input it would
        // wait until the time-out.
        QTest::addRow("stdin is at end of file") << QByteArray("cat; echo done") << 0 << "done\n" << "";
        // The byte 0xFF never occurs in UTF-8, so it becomes U+FFFD. The expected literal is split
        // before the b because that letter would otherwise be read as part of the hex escape.
        QTest::addRow("invalid UTF-8 is replaced") << QByteArray("printf 'a\\377b\\n'") << 0
                                                   << QString::fromUtf8("a\xEF\xBF\xBD" "b\n") << "";
        // A cut-off character is one U+FFFD, not one per byte; a leading byte-order mark stays.
        QTest::addRow("ill-formed sequences, one U+FFFD each")
            << QByteArray("printf '\\357\\273\\277a\\342\\202z\\360\\237\\230\\200\\355\\240\\200\\360\\237\\230\\n'") << 0
            << QStringView(u"\uFEFFa\uFFFDz\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD\n").toString() << "";
        // The same three arguments go to each row's tool, but only this one prints them. printf
        // repeats its format per argument, so a split, expanded or executed argument would show in
        // the brackets.
        QTest::addRow("arguments reach the tool one for one")
            << QByteArray("printf '[%s]' \"$@\"") << 0 << "[two words][$HOME][;rm -rf x]" << "";
    }

    void finishedRuns() {
        QFETCH(QByteArray, body);
        testing::TempTree tree;
        const QString tool = script(tree, "tool", body);
        const auto out = execute(tool, {"two words", "$HOME", ";rm -rf x"}, 10);
        QVERIFY(out);
        QTEST(out->status, "status");
        QTEST(out->output, "output");
        QTEST(out->error, "error");
        QVERIFY(!out->timedOut);
    }

    void echoByAbsolutePathGetsItsPathAsFirstArgument() {
        const auto out = execute("/bin/echo", {"a", "b"}, 10);
        QVERIFY(out);
        QCOMPARE(*out, (Shell::Output{0, "a b\n", "", false, false}));
        const auto args = execute("/bin/cat", {"/proc/self/cmdline"}, 10);
        QVERIFY(args);
        // The kernel ends each argument with a NUL, so the length is given explicitly: 9 bytes for
        // "/bin/cat" and 19 for the path, 28 together. Without it the string would stop at the
        // first NUL.
        QCOMPARE(args->output, QString::fromUtf8("/bin/cat\0/proc/self/cmdline\0", 28));
    }

    // A parent that read one stream to its end before the other would hang here: the child would
    // block writing to the full error pipe while the parent waited for output.
    void bothPipesFullDoNotDeadlock() {
        testing::TempTree tree;
        // Far beyond a pipe's buffer on each stream, error first.
        const QString tool = script(tree, "chatty",
                                    "head -c 300000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o; "
                                    "head -c 300000 /dev/zero | tr '\\0' e >&2");
        const auto out = execute(tool, {}, 30);
        QVERIFY(out);
        QCOMPARE(out->status, 0);
        QCOMPARE(out->output, QString(300000, u'o'));
        QCOMPARE(out->error, QString(600000, u'e'));
    }

    void timeOuts_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<double>("atLeast");

        // exec replaces the shell with sleep, so SIGTERM reaches the sleeping process itself and
        // the status is 143. What was printed before the time-out must still be returned.
        QTest::addRow("sleeps past its time-out") << QByteArray("echo started; exec sleep 30") << 0.5 << 143
                                                  << "started\n" << 0.5;
        // An ignored signal stays ignored in child processes, so neither the shell nor its sleep
        // reacts to SIGTERM. The lower bound of 2.3 seconds demands a pause of about 1.8 seconds
        // between the 0.5 second time-out and SIGKILL.
        QTest::addRow("ignores SIGTERM, ends by SIGKILL")
            << QByteArray("trap '' TERM; echo started; sleep 30") << 0.5 << 137 << "started\n" << 2.3;
        // Zero and negative values mean that the time is already up, not that there is no limit.
        QTest::addRow("time-out of zero") << QByteArray("exec sleep 30") << 0.0 << 143 << "" << 0.0;
        QTest::addRow("negative time-out") << QByteArray("exec sleep 30") << -1.0 << 143 << "" << 0.0;
        // Closing both pipes does not end the run early or let it run past the deadline.
        QTest::addRow("closes its pipes and keeps running")
            << QByteArray("echo started; exec >/dev/null 2>&1; exec sleep 30") << 0.5 << 143 << "started\n" << 0.5;
    }

    void timeOuts() {
        QFETCH(QByteArray, body);
        QFETCH(double, timeout);
        QFETCH(double, atLeast);
        testing::TempTree tree;
        const QString tool = script(tree, "slow", body);
        QElapsedTimer clock;
        clock.start();
        const auto out = execute(tool, {}, timeout);
        const double took = double(clock.elapsed()) / 1000;
        QVERIFY(out);
        QVERIFY(out->timedOut);
        QTEST(out->status, "status");
        QTEST(out->output, "output");
        // The 0.05 seconds allow for timer rounding: a 0.5 second time-out may measure as 0.45.
        QVERIFY2(took >= atLeast - 0.05, qPrintable(QString::number(took)));
        QVERIFY2(took < timeout + 10, qPrintable(QString::number(took)));  // nowhere near the 30 seconds
    }

    void grandchildHoldingThePipeEndsWithItsGroup() {
        testing::TempTree tree;
        // The shell exits right after printing the pid of its background sleep, which has
        // inherited the output pipe and keeps it open. The run therefore lasts until its time-out
        // although the tool's own status is 0.
        const QString tool = script(tree, "forks", "sleep 30 & echo $!");
        const auto out = execute(tool, {}, 1);
        QVERIFY(out);
        QVERIFY(out->timedOut);  // the grandchild kept the output open
        QCOMPARE(out->status, 0);  // the tool itself had ended well
        const qint64 grandchild = out->output.trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        // A signalled process may take a moment to disappear, so its end is polled for up to 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(grandchild), 5000);
    }

    // A tool that prints 1 GB (a `docker` earlier on the search path, say) is ended once it
    // passes the limit, and what it printed never grows this process by more than a few times
    // that.
    void gigabyteOfOutputIsEndedAndStaysBounded() {
        testing::TempTree tree;
        const QString tool = script(tree, "chatty", "head -c 1000000000 /dev/zero; echo done >&2");
        // Without this reset VmHWM could still hold a higher peak from an earlier test, which
        // would be counted as growth of this run. The temporary stream is closed at the end of the
        // statement, so the write is done before the baseline is read.
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
        const qint64 before = statusKilobytes("VmRSS");
        QElapsedTimer clock;
        clock.start();
        const auto out = execute(tool, {}, 60);
        const qint64 peak = statusKilobytes("VmHWM");
        QVERIFY(out);
        QVERIFY(out->outputLimitPassed);
        QVERIFY(!out->timedOut);
        QVERIFY(out->status != 0);
        // Past the limit the collected text is dropped rather than returned cut off, so a caller
        // has to look at outputLimitPassed.
        QCOMPARE(out->output, QString());
        QCOMPARE(out->error, QString());
        QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(before > 0);
        // The /proc figures are in kB, hence the factor of 1024 before comparing with three times
        // the limit in bytes.
        QVERIFY2((peak - before) * 1024 < qint64(3 * Shell::outputLimit),
                 qPrintable(QStringLiteral("peak growth %1 kB").arg(peak - before)));
    }

    void noDescriptorOfOursReachesTheChild() {
        // Opened without close-on-exec, as a careless library would.
        const int leaky = ::open("/dev/null", O_RDONLY);
        QVERIFY(leaky >= 0);
        // dup2 leaves close-on-exec off on the copy. The high number would expose a cleanup that
        // covers only the first few descriptors.
        const int high = ::dup2(leaky, 200);
        QVERIFY(high == 200);
        const int before = testing::openDescriptorCount();
        const auto out = execute("/bin/sh", {"-c", "ls /proc/$$/fd"}, 10);
        ::close(leaky);
        ::close(high);
        QVERIFY(out);
        QCOMPARE(out->output, QStringLiteral("0\n1\n2\n"));
        // `before` was counted while `leaky` and `high` were both open, and both are closed by
        // now, so two fewer means that the run left nothing behind.
        QCOMPARE(testing::openDescriptorCount(), before - 2);  // and none of the run's own are left open here
    }

    void waitThatFailsIsNotSuccess() {
        // With SIGCHLD ignored the kernel reaps the child itself, so its end cannot be learned.
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGCHLD, &ignore, &previous);
        // The old disposition is restored before the checks, because a failing QVERIFY returns
        // from the method at once and SIGCHLD would stay ignored for the following tests.
        const auto out = execute("/bin/true", {}, 10);
        ::sigaction(SIGCHLD, &previous, nullptr);
        QVERIFY(out);
        // The child did start, so there is a result, but with a status of its own that cannot be
        // mistaken for exit code 0.
        QCOMPARE(out->status, Shell::unknownStatus);
        QVERIFY(out->status != 0);
    }

    void missingToolsStartNothing() {
        testing::TempTree tree;
        tree.text("plain", "not executable");
        tree.mkdir("folder");
        QVERIFY(!Shell::which("marrowfen-no-such-tool"));
        QVERIFY(!Shell::which(""));
        QVERIFY(!Shell::which(QString::fromStdString(tree.at("plain"))));
        // Folders normally carry execute permission too, meaning search, so a test of that bit
        // alone would accept this one.
        QVERIFY(!Shell::which(QString::fromStdString(tree.at("folder"))));
        // A tool that cannot be found gives a future holding an empty optional, which differs from
        // a run that started and failed with a status.
        QVERIFY(!Shell::run("marrowfen-no-such-tool", {}, 5).result());
        QVERIFY(!Shell::run(QString::fromStdString(tree.at("plain")), {}, 5).result());
        const QString absolute = script(tree, "tool", "exit 0");
        QCOMPARE(Shell::which(absolute), absolute);
    }

    void runFindsToolsOnTheSearchPathAndHandsItOn() {
        const auto sh = Shell::which("sh");
        QVERIFY(sh);
        QVERIFY(Shell::searchPath().contains(QFileInfo(*sh).path()));
        // The child prints the PATH it received, so tools that it starts by name are looked up in
        // the same folders.
        const auto out = Shell::run("sh", {"-c", "printf %s \"$PATH\""}, 10).result();
        QVERIFY(out);
        QCOMPARE(out->output, Shell::searchPath().join(u':'));
    }

    void resultArrivesOnTheCallersThread() {
        QThread* called = nullptr;
        std::optional<Shell::Output> got;
        Shell::run("/bin/echo", {"hi"}, 10).then(this, [&](std::optional<Shell::Output> out) {
            called = QThread::currentThread();
            got = out;
        });
        // The continuation is delivered through the event loop of the thread that `this` lives in.
        // QTRY_VERIFY keeps processing events while it waits; a plain blocking wait would never
        // see the result.
        QTRY_VERIFY(got.has_value());
        QCOMPARE(called, QThread::currentThread());
        QCOMPARE(got->output, QStringLiteral("hi\n"));
    }

    void quickRunFinishesBesideSlowOnesAndBusyWork() {
        // Every thread of the global pool is busy, and several slow runs are under way.
        QSemaphore release;
        const int busy = QThreadPool::globalInstance()->maxThreadCount();
        // Each task holds one pool thread until the semaphore is released, so runs that depended
        // on the global pool could not start.
        for (int i = 0; i < busy; ++i) QThreadPool::globalInstance()->start([&release] { release.acquire(); });
        std::vector<QFuture<std::optional<Shell::Output>>> slow;
        for (int i = 0; i < 4; ++i) slow.push_back(Shell::run("/bin/sleep", {"3"}, 10));
        auto quick = Shell::run("/bin/echo", {"quick"}, 10);
        quick.waitForFinished();
        // The slow runs sleep for 3 seconds. Finding them unfinished shows that the quick one
        // neither waited for them nor queued behind them.
        for (const auto& s : slow) QVERIFY(!s.isFinished());
        QCOMPARE(quick.result()->output, QStringLiteral("quick\n"));
        release.release(busy);
        // The pool tasks refer to `release` on this stack frame, so they must be over before the
        // method returns.
        QThreadPool::globalInstance()->waitForDone();
        for (auto& s : slow) QCOMPARE(s.result()->status, 0);
    }

    void searchPathOrder() {
        testing::TempTree tree;
        const QString home = QString::fromStdString(tree.at("home"));
        // Sorted as text, 9.11.2 would come out as the newest; the expected order 20, 18, 9 needs
        // a numeric comparison.
        for (const char* v : {"18.20.4", "20.11.1", "9.11.2"}) tree.mkdir(std::string("home/.nvm/versions/node/v") + v);
        tree.text("etc/paths", "/usr/local/bin\n  /opt/extra\t\n\n\t\n/usr/bin\n");
        tree.text("etc/paths.d/b", "/opt/second\n/opt/extra\n");
        tree.text("etc/paths.d/a", "/opt/first\n");
        const QStringList path = Shell::buildSearchPath(home, QString::fromStdString(tree.at("etc/paths")),
                                                        QString::fromStdString(tree.at("etc/paths.d")));

        const qsizetype mise = path.indexOf(home + "/.local/share/mise/shims");
        QVERIFY(mise > 0);
        QCOMPARE(path.mid(mise + 1, 3), (QStringList{home + "/.nvm/versions/node/v20.11.1/bin",
                                                     home + "/.nvm/versions/node/v18.20.4/bin",
                                                     home + "/.nvm/versions/node/v9.11.2/bin"}));
        // Of etc/paths only /opt/extra is new here: blanks are trimmed, empty lines skipped and
        // folders listed earlier not repeated. The files in paths.d follow in name order, so a's
        // /opt/first precedes b's /opt/second although b was written first.
        QCOMPARE(path.mid(mise + 4), (QStringList{"/usr/bin", "/bin", "/usr/sbin", "/sbin", "/opt/extra",
                                                  "/opt/first", "/opt/second"}));
        QCOMPARE(path.count("/usr/local/bin"), 1);
        QVERIFY(path.indexOf("/usr/local/bin") < path.indexOf(home + "/.local/bin"));
        QVERIFY(path.indexOf(home + "/.local/bin") < path.indexOf(home + "/.cargo/bin"));
        QVERIFY(path.indexOf(home + "/.cargo/bin") < path.indexOf(home + "/go/bin"));

        // No nvm, no path files: the fixed list and the system folders only.
        const QStringList bare = Shell::buildSearchPath(QString::fromStdString(tree.at("empty")), "/nonexistent",
                                                        "/nonexistent.d");
        QCOMPARE(bare.mid(bare.size() - 4), (QStringList{"/usr/bin", "/bin", "/usr/sbin", "/sbin"}));
        QVERIFY(!bare.join(u':').contains(".nvm"));
    }
};

QTEST_GUILESS_MAIN(ShellTest)
#include "shell_test.moc"
