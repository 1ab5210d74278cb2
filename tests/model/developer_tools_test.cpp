/*
 * Checks how DeveloperTools turns the outcome of running docker and ollama into a state, a failure
 * text and sums of reclaimable bytes. Most tests inject a runner that records the calls and holds
 * each result back until the test releases it, so the state can be read before, during and after a
 * run. A refresh starts the tool and returns a future; the test then finishes the run by its index
 * and lets the event loop deliver the result before it compares. Two tests at the end start real
 * processes instead, one with shell scripts and one with the machine's own docker client.
 */
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <sys/stat.h>

#include "app/model/developer_tools.h"
#include "support/temp_tree.h"

using namespace marrowfen;
using Kind = DeveloperTools::StateKind;

// Gives the optional output a meta type so that it can be a column of a data table and be read
// back with QFETCH. The macro specializes a Qt template, so it has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(std::optional<marrowfen::Shell::Output>)

namespace {

struct Call {
    QString tool;
    QStringList arguments;
    double timeout;
};

// Hands out futures the test finishes by hand, so states in between can be seen.
class ManualRunner final : public ToolRunner {
public:
    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                              double timeout) override {
        // Each run adds one entry here and one to pending, so an index means the same run in both
        // vectors, in the order the runs were started.
        calls.push_back({tool, arguments, timeout});
        auto promise = std::make_shared<QPromise<std::optional<Shell::Output>>>();
        promise->start();
        // The stored pointer keeps the run open. A QPromise destroyed before finish() cancels its
        // future, and the test could then no longer decide the result.
        pending.push_back(promise);
        return promise->future();
    }
    // Runs may be finished in another order than they were started. An empty result stands for a
    // tool that was not found; at() throws if no run with that index was started.
    void finish(size_t index, std::optional<Shell::Output> result) {
        pending.at(index)->addResult(result);
        pending.at(index)->finish();
    }
    std::vector<Call> calls;
    std::vector<std::shared_ptr<QPromise<std::optional<Shell::Output>>>> pending;
};

// Runs real stand-in tools: each name maps to a script in a temporary folder (absent: not installed).
class ScriptRunner final : public ToolRunner {
public:
    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                              double timeout) override {
        const auto it = scripts.find(tool);
        // Looked up anew on each run, so a test can swap the script between two refreshes. A tool
        // without an entry gets a made-up name that the search path should not hold, which takes
        // the real lookup down its not-found path.
        return Shell::run(it == scripts.end() ? "marrowfen-absent-" + tool : it->second, arguments, timeout);
    }
    std::map<QString, QString> scripts;
};

// Time stands still until a test sets current. No timer is handed out, so nothing here fires by
// itself.
class FakeClock final : public Clock {
public:
    Date now() const override { return current; }
    std::unique_ptr<Timer> singleShot(double, std::function<void()>) override { return nullptr; }
    std::unique_ptr<Timer> repeating(double, double, std::function<void()>) override { return nullptr; }
    Date current = Date::fromUnix(1'800'000'000);
};

// A run that ended by itself: both flags are false. The first marks a run stopped at its time-out,
// the second one stopped for too much output; rows that need either build the output directly.
Shell::Output finished(int status, QString output, QString error = {}) {
    return Shell::Output{status, std::move(output), std::move(error), false, false};
}

// One JSON object per line, with counts and sizes as strings. The line feeds sit in ordinary
// literals because a raw literal would keep the backslash and the n as two characters.
const QString dockerRows = QStringLiteral(
    R"({"Type":"Images","TotalCount":"3","Active":"1","Size":"1kB","Reclaimable":"100B"})" "\n"
    R"({"Type":"Containers","TotalCount":"2","Active":"0","Size":"1kB","Reclaimable":"200B"})" "\n"
    R"({"Type":"Local Volumes","TotalCount":"1","Active":"0","Size":"1kB","Reclaimable":"300B"})" "\n"
    R"({"Type":"Build Cache","TotalCount":"9","Active":"0","Size":"1kB","Reclaimable":"400B"})" "\n");

}  // namespace

class DeveloperToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs outcomeBecomesState once for each row.
    void outcomeBecomesState_data() {
        QTest::addColumn<std::optional<Shell::Output>>("run");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("failure");

        QTest::addRow("not on the search path") << std::optional<Shell::Output>() << Kind::notInstalled << "";
        QTest::addRow("clean run") << std::optional(finished(0, dockerRows)) << Kind::ready << "";
        QTest::addRow("daemon stopped") << std::optional(finished(1, "", "Cannot connect to the Docker daemon at "
                                                                          "unix:///var/run/docker.sock. Is the "
                                                                          "docker daemon running?\n"))
                                        << Kind::notRunning << "";
        QTest::addRow("hung past its time-out")
            << std::optional(Shell::Output{143, "", "", true, false}) << Kind::notRunning << "";
        // The time-out flag outranks the exit status: complete rows and status 0 still do not make
        // the state ready.
        QTest::addRow("timed out though the tool said 0")
            << std::optional(Shell::Output{0, dockerRows, "", true, false}) << Kind::notRunning << "";
        // The failure text is the last error line with its outer blanks cut, so the warning above
        // it is dropped.
        QTest::addRow("warning then error line with trailing blank")
            << std::optional(finished(1, "", "WARNING: something odd\nError: permission denied \n"))
            << Kind::failed << "Error: permission denied";
        QTest::addRow("failed without error text") << std::optional(finished(2, "")) << Kind::failed
                                                   << "Unknown error";
        // Only error output is searched for the connection message. The same words on standard
        // output leave this a plain failure, described by the error text.
        QTest::addRow("connection error printed on standard output only")
            << std::optional(finished(1, "Cannot connect to the Docker daemon", "boom")) << Kind::failed << "boom";
        QTest::addRow("output past the limit, though the tool said 0")
            << std::optional(Shell::Output{0, "", "", false, true}) << Kind::failed
            << "its output passed 16.8 MB, so it was stopped.";
        QTest::addRow("outcome unknown is no success")
            << std::optional(finished(Shell::unknownStatus, dockerRows)) << Kind::failed << "Unknown error";
    }

    void outcomeBecomesState() {
        QFETCH(std::optional<Shell::Output>, run);
        auto runner = std::make_shared<ManualRunner>();
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        QSignalSpy spy(&dev, &DeveloperTools::dockerChanged);
        QCOMPARE(dev.docker().kind(), Kind::unknown);

        auto done = dev.refreshDocker();
        // Read before the event loop has run, so this also proves that the state changes inside
        // the call to refreshDocker.
        QCOMPARE(dev.docker().kind(), Kind::checking);
        QCOMPARE(runner->calls.size(), size_t(1));
        QCOMPARE(runner->calls[0].tool, QStringLiteral("docker"));
        QCOMPARE(runner->calls[0].arguments, (QStringList{"system", "df", "--format", "{{json .}}"}));
        QCOMPARE(runner->calls[0].timeout, 30.0);

        runner->finish(0, run);
        // The wait runs the event loop, which lets a result delivered through it arrive; a plain
        // check here could come too early.
        QTRY_VERIFY(done.isFinished());
        QTEST(dev.docker().kind(), "kind");
        QTEST(dev.docker().failure(), "failure");
        QCOMPARE(spy.count(), 2);  // checking, then the outcome
        // Some of these rows carry valid docker output, yet nothing from it may reach the sums
        // when the state is not ready.
        if (dev.docker().kind() != Kind::ready) {
            QCOMPARE(dev.dockerReclaimable(), 0);
            QCOMPARE(dev.dockerVolumesReclaimable(), 0);
        }
    }

    void reclaimableSums() {
        auto runner = std::make_shared<ManualRunner>();
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        auto done = dev.refreshDocker();
        runner->finish(0, finished(0, dockerRows));
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(dev.docker().data().size(), size_t(4));
        QCOMPARE(dev.docker().data()[0].type, "Images");  // the tool's order
        // Volumes are kept out of this sum and reported on their own: 100 + 200 + 400 = 700, and
        // 300 for the volumes.
        QCOMPARE(dev.dockerReclaimable(), 700);
        QCOMPARE(dev.dockerVolumesReclaimable(), 300);
    }

    void readyWithNoDecodableLineIsAnEmptyList() {
        auto runner = std::make_shared<ManualRunner>();
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        auto done = dev.refreshDocker();
        // The first line is not JSON; the second is, but its Type is a number instead of a string.
        // Both are skipped, and status 0 alone makes the state ready.
        runner->finish(0, finished(0, "WARNING: not json\n{\"Type\": 3}\n"));
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(dev.docker().kind(), Kind::ready);
        QVERIFY(dev.docker().data().empty());
        QCOMPARE(dev.dockerReclaimable(), 0);
        QCOMPARE(dev.dockerVolumesReclaimable(), 0);
    }

    void readyKeepsItsRowsUntilTheNewResult() {
        auto runner = std::make_shared<ManualRunner>();
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        auto first = dev.refreshOllama();
        QCOMPARE(runner->calls[0].tool, QStringLiteral("ollama"));
        QCOMPARE(runner->calls[0].arguments, QStringList{"list"});
        QCOMPARE(runner->calls[0].timeout, 15.0);
        runner->finish(0, finished(0, "NAME  ID  SIZE  MODIFIED\nsmall:1b  ab12  1.0 GB  2 days ago\n"
                                      "big:7b  cd34  4.1 GB  5 weeks ago\n"));
        QTRY_VERIFY(first.isFinished());
        QCOMPARE(dev.ollama().kind(), Kind::ready);
        QCOMPARE(dev.ollama().data().size(), size_t(2));
        QCOMPARE(dev.ollama().data()[0].name, "big:7b");  // largest first

        // Created after the first refresh, so the counts below cover only the later ones.
        QSignalSpy spy(&dev, &DeveloperTools::ollamaChanged);
        auto second = dev.refreshOllama();
        QCOMPARE(dev.ollama().kind(), Kind::ready);  // no checking in between
        QCOMPARE(dev.ollama().data().size(), size_t(2));
        QCOMPARE(spy.count(), 0);
        runner->finish(1, finished(0, "NAME  ID  SIZE  MODIFIED\nsmall:1b  ab12  1.0 GB  2 days ago\n"));
        QTRY_VERIFY(second.isFinished());
        QCOMPARE(dev.ollama().data().size(), size_t(1));
        QCOMPARE(spy.count(), 1);

        // An equal result still notifies: the state has no equality.
        auto third = dev.refreshOllama();
        runner->finish(2, finished(0, "NAME  ID  SIZE  MODIFIED\nsmall:1b  ab12  1.0 GB  2 days ago\n"));
        QTRY_VERIFY(third.isFinished());
        QCOMPARE(spy.count(), 2);
    }

    // The runs finish in reverse order: the second one fails first, then the first reports no
    // tool. The state follows the order of finishing, not of starting, so it ends as notInstalled.
    void overlappingRefreshesLastToFinishDecides() {
        auto runner = std::make_shared<ManualRunner>();
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        auto a = dev.refreshDocker();
        auto b = dev.refreshDocker();
        runner->finish(1, finished(1, "", "late failure"));
        QTRY_VERIFY(b.isFinished());
        runner->finish(0, std::nullopt);
        QTRY_VERIFY(a.isFinished());
        QCOMPARE(dev.docker().kind(), Kind::notInstalled);
    }

    void refreshIfNeededAtMostEveryTwoMinutes() {
        auto runner = std::make_shared<ManualRunner>();
        auto clock = std::make_shared<FakeClock>();
        DeveloperTools dev(runner, clock);
        const Date start = clock->current;
        dev.refreshIfNeeded();
        QCOMPARE(runner->calls.size(), size_t(2));  // both tools at once, neither waited for
        QCOMPARE(dev.docker().kind(), Kind::checking);
        QCOMPARE(dev.ollama().kind(), Kind::checking);
        clock->current = start.adding(60);
        dev.refreshIfNeeded();
        QCOMPARE(runner->calls.size(), size_t(2));
        // Still inside the 120 seconds counted from the first refresh; 130 below is past them and
        // starts both tools again.
        clock->current = start.adding(119.9);
        dev.refreshIfNeeded();
        QCOMPARE(runner->calls.size(), size_t(2));
        clock->current = start.adding(130);
        dev.refreshIfNeeded();
        QCOMPARE(runner->calls.size(), size_t(4));
        // A clock set back by an hour does not hold off refreshes for that hour.
        clock->current = start.adding(130 - 3600);
        dev.refreshIfNeeded();
        QCOMPARE(runner->calls.size(), size_t(6));
        // Direct refreshes of one tool are never limited.
        dev.refreshDocker();
        dev.refreshDocker();
        QCOMPARE(runner->calls.size(), size_t(8));
        for (size_t i = 0; i < runner->pending.size(); ++i) runner->finish(i, std::nullopt);
    }

    // The last line that is not empty is picked first and trimmed afterwards. A line of blanks
    // therefore counts as a line and yields an empty text, while a text without such a line yields
    // the fallback.
    void lastLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addRow("empty") << "" << "Unknown error";
        QTest::addRow("only line feeds") << "\n\n" << "Unknown error";
        QTest::addRow("one line") << "boom" << "boom";
        QTest::addRow("last of several, blanks and tabs trimmed") << "first\n\t second \t\n\n" << "second";
        QTest::addRow("blank last line trims to empty") << "first\n   \n" << "";
    }

    void lastLine() {
        QFETCH(QString, text);
        QTEST(DeveloperTools::lastLine(text), "line");
    }

    void standInToolsThroughTheRealRunner() {
        testing::TempTree tree;
        // Writes a shell script into the temporary folder and returns its path. The mode set here
        // makes it executable, without which it could not be started as a program.
        auto script = [&](const char* name, const std::string& body) {
            tree.text(name, "#!/bin/sh\n" + body + "\n");
            ::chmod(tree.at(name).c_str(), 0755);
            return QString::fromStdString(tree.at(name));
        };
        auto runner = std::make_shared<ScriptRunner>();
        // The script exits with 9 unless its arguments, joined by blanks, are exactly the expected
        // ones, so a changed command line fails the test. The quoted EOF stops the shell from
        // expanding the rows, and their final line feed puts the closing EOF on a line of its own.
        runner->scripts["docker"] = script("docker",
                                           "[ \"$*\" = 'system df --format {{json .}}' ] || exit 9\n"
                                           "cat <<'EOF'\n" + dockerRows.toStdString() + "EOF");
        DeveloperTools dev(runner, std::make_shared<FakeClock>());
        dev.refresh();  // ollama has no script: not installed
        // This relies on both states being checking by the time refresh returns, since unknown
        // would pass the condition at once.
        QTRY_VERIFY(dev.docker().kind() != Kind::checking && dev.ollama().kind() != Kind::checking);
        QCOMPARE(dev.docker().kind(), Kind::ready);
        QCOMPARE(dev.dockerReclaimable(), 700);
        QCOMPARE(dev.ollama().kind(), Kind::notInstalled);

        runner->scripts["docker"] = script("docker2", "echo 'Cannot connect to the Docker daemon' >&2; exit 1");
        runner->scripts["ollama"] = script("ollama", "echo 'Error: could not connect to ollama app, is it running?' >&2; exit 1");
        auto docker = dev.refreshDocker();
        auto ollama = dev.refreshOllama();
        // Waits for the futures rather than the states: docker is ready from before and stays so
        // until the new result, so a wait for the end of checking would pass too early.
        QTRY_VERIFY(docker.isFinished() && ollama.isFinished());
        QCOMPARE(dev.docker().kind(), Kind::notRunning);
        QCOMPARE(dev.ollama().kind(), Kind::notRunning);
        QCOMPARE(dev.dockerReclaimable(), 0);
    }

    void realDockerClientWithoutEngineIsNotRunning() {
        // Without a client the state would be notInstalled, which is not the case under test.
        if (!Shell::which("docker")) QSKIP("no docker client on the search path");
        DeveloperTools dev;  // the real runner and search path
        auto done = dev.refreshDocker();
        // Longer than the 30 seconds docker is given, so a client that hangs is stopped and
        // reported before this wait gives up.
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 40000);
        if (dev.docker().kind() == Kind::ready) QSKIP("a Docker engine answers on this machine");
        QCOMPARE(dev.docker().kind(), Kind::notRunning);
        QCOMPARE(dev.dockerReclaimable(), 0);
    }
};

// Creates a QCoreApplication, which supplies the event loop the waits need without a display. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DeveloperToolsTest)
#include "developer_tools_test.moc"
