// The clean-up runner and the tool-run clean-ups: order of steps, result lines, Docker,
// Ollama, catalogue commands and git worktree removal, with stand-in tools and real git.
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <filesystem>

#include "app/model/developer_tools.h"
#include "cleanup_rig.h"

using namespace marrowfen;
using marrowfen::testing::args;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::snapshotOf;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::Rig;
using marrowfen::testing::runGit;
using marrowfen::testing::StandInTools;
namespace fs = std::filesystem;

// The data-driven tests below use std::optional as a column type. QTest stores and fetches column
// values through Qt's metatype system, so the type has to be known there before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<int64_t>)
Q_DECLARE_METATYPE(std::optional<QString>)


class AppModelCleanupTest : public QObject {
    Q_OBJECT

private slots:
    // Claim, work off the main thread, re-measure, wait one second, release, then the volume
    // at once and after 3, 8 and 20 seconds, and the line last.
    void runnerKeepsItsOrder() {
        Rig rig;
        rig.h.tree.mkdir("home/cache");
        // The snapshot claims 900 MB in a folder that is really empty on disk. A size change seen
        // later can therefore come only from measuring the folder again.
        marrowfen::testing::install(rig.model, snapshotOf(folder(
                                       rig.h.home, {folder("cache", {file("big.bin", 900'000'000)})})));
        const int64_t revision = rig.model.snapshots()->revision();

        // The work sets this on another thread while the test reads it on the main one, hence the
        // atomic.
        std::atomic<bool> offMain = false;
        QThread* mainThread = QThread::currentThread();
        CleanupRunner::Run run;
        run.id = "cache-run";
        run.label = "Cleaned the cache";
        run.remeasure = {rig.home("cache")};
        // An empty optional means the work succeeded; a CleanupFailure inside it would select the
        // failure line. The lambda captures locals by reference, so they have to outlive the work,
        // which the wait for a pending timer below takes care of.
        run.work = [&]() -> std::optional<CleanupFailure> {
            offMain = QThread::currentThread() != mainThread;
            return std::nullopt;
        };
        rig.model.cleanups()->perform(std::move(run));
        // The identifier is claimed inside perform itself: no event loop has turned between the
        // two lines. This is what lets a second request be refused at once.
        QVERIFY(rig.model.cleanups()->running().count("cache-run"));

        // Work and measuring run in real time, but the one-second pause runs on the test's clock.
        // A pending timer therefore marks the point where both are done and the runner is waiting;
        // from here on time moves only through advance.
        QTRY_VERIFY_WITH_TIMEOUT(rig.h.clock->pendingTimers() > 0, 20000);
        QVERIFY(offMain);
        // Measured again: the nearly empty folder left the tree and the root shrank.
        QCOMPARE(rig.model.snapshots()->revision(), revision + 1);
        QVERIFY(rig.model.snapshots()->shown()->node(rig.home("cache")) == nullptr);
        QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(0));
        // Still running and silent for the one second.
        QVERIFY(rig.model.cleanups()->running().count("cache-run"));
        QVERIFY(!marrowfen::testing::message(rig.model));
        // Taken after the work and the measuring, so the counts below cover just the reads that
        // follow the pause.
        const int readsBefore = rig.h.volumeReads;

        // Stops one millisecond short of the second to pin the boundary: still claimed at 0.999,
        // released at 1.000.
        rig.h.clock->advance(0.999);
        QVERIFY(rig.model.cleanups()->running().count("cache-run"));
        rig.h.clock->advance(0.001);
        QVERIFY(!rig.model.cleanups()->running().count("cache-run"));
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("Cleaned the cache."));
        // Read for the refresh and for the success wording.
        QCOMPARE(rig.h.volumeReads, readsBefore + 2);

        // The follow-up reads are counted from the release, and the steps add up: 3, then 3 + 5 =
        // 8, then 8 + 11.9 = 19.9 with no new read, then 20.
        rig.h.clock->advance(3);
        QCOMPARE(rig.h.volumeReads, readsBefore + 3);
        rig.h.clock->advance(5);
        QCOMPARE(rig.h.volumeReads, readsBefore + 4);
        rig.h.clock->advance(11.9);
        QCOMPARE(rig.h.volumeReads, readsBefore + 4);
        rig.h.clock->advance(0.1);
        QCOMPARE(rig.h.volumeReads, readsBefore + 5);
    }

    void runningIdentifierStartsNothing() {
        Rig rig;
        // Takes the identifier by hand, without a run behind it, so that perform finds it
        // occupied. The call returns true because it was free.
        QVERIFY(rig.model.cleanups()->setCleanupRunning("docker", true));
        rig.model.cleanups()->setMessage(QString("earlier"));
        bool worked = false;
        CleanupRunner::Run run;
        run.id = "docker";
        run.label = "Cleaned up Docker";
        run.work = [&] {
            worked = true;
            return std::optional<CleanupFailure>();
        };
        rig.model.cleanups()->perform(std::move(run));
        // Real time has to pass here: work started by mistake would run on another thread and
        // might not have set the flag yet if it were checked at once.
        QTest::qWait(50);
        QVERIFY(!worked);
        // The refused run must leave the first holder's claim, its message and the clock as they
        // were. Releasing "docker" here would let another run start beside the one that holds it.
        QCOMPARE(rig.model.cleanups()->running(), std::set<std::string>{"docker"});
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("earlier"));
        QCOMPARE(rig.h.clock->pendingTimers(), size_t(0));
    }

    // Freed space is read afresh before and after the work, not taken from the model.
    void successWording_data() {
        QTest::addColumn<std::optional<int64_t>>("freed");  // nothing: volume unreadable afterwards
        QTest::addColumn<std::optional<int64_t>>("estimate");
        QTest::addColumn<QString>("message");
        using O = std::optional<int64_t>;
        // The amount is named only above 50 MB: 50,000,000 bytes freed gives the bare label, and
        // 50,000,001 gives "freed 50 MB" after rounding.
        QTest::addRow("exactly 50 MB") << O(50'000'000) << O() << "Pruned.";
        QTest::addRow("one byte more") << O(50'000'001) << O() << "Pruned and freed 50 MB.";
        // When no gain is visible in free space but the run carries an estimate, the line falls
        // back to the estimate and says that it may show later.
        QTest::addRow("estimate, nothing visible") << O(0) << O(3'000'000'000)
                                                   << "Pruned, about 3 GB. It can take a moment to show as free.";
        // An estimate of zero counts as no estimate, so the line never reads "about zero".
        QTest::addRow("estimate of zero") << O(0) << O(0) << "Pruned.";
        // Without a second reading there is no difference to compute, so this ends in the same
        // wording as a gain of zero with an estimate.
        QTest::addRow("volume unreadable after") << O() << O(2'000'000'000)
                                                 << "Pruned, about 2 GB. It can take a moment to show as free.";
    }
    void successWording() {
        QFETCH(std::optional<int64_t>, freed);
        QFETCH(std::optional<int64_t>, estimate);
        QFETCH(QString, message);
        Rig rig;
        CleanupRunner::Run run;
        run.id = "x";
        run.label = "Pruned";
        run.estimate = estimate;
        auto* h = &rig.h;
        // The work plays the disk's part: it raises the free space by the row's amount, or drops
        // the reading altogether so that the volume can't be read afterwards. The runner has to
        // take its first reading before this and its second one after it to see the difference.
        run.work = [h, freed] {
            if (freed) h->reading->free += *freed;
            else h->reading.reset();
            return std::optional<CleanupFailure>();
        };
        rig.model.cleanups()->perform(std::move(run));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>(message));
        QVERIFY(!rig.model.cleanups()->hasMessageAction());
    }

    // A failed work still measures every path, but never assumes a folder emptied.
    void failedWorkRemeasuresWithoutAssuming() {
        // Both passes share one setup and differ only in what the work returns, so the different
        // trees at the end come from the outcome alone.
        for (const bool fails : {false, true}) {
            Rig rig;
            // A plain file stands where the snapshot has a 5 GB folder, so measuring it as a
            // folder gives nothing usable. What happens to the old size then depends on
            // assumeEmptied and on whether the work succeeded.
            rig.h.tree.text("home/blob", "not a folder any more");
            marrowfen::testing::install(rig.model,
                            snapshotOf(folder(
                                rig.h.home, {folder("blob", {file("part", 5'000'000'000)})})));
            CleanupRunner::Run run;
            run.id = "blob";
            run.label = "Deleted blob";
            run.remeasure = {rig.home("blob")};
            // Lets a successful run treat a folder it can't measure as emptied: the root drops
            // from 5 GB to 0. After a failure the flag must not count, or the tree would show
            // space as gone that may still be in use.
            run.assumeEmptied = true;
            run.work = [fails] {
                return fails ? std::optional(CleanupFailure::other("disk on fire")) : std::nullopt;
            };
            rig.model.cleanups()->perform(std::move(run));
            rig.finishRun();
            if (fails) {
                QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("That didn't work: disk on fire"));
                QVERIFY(rig.model.snapshots()->shown()->node(rig.home("blob")) != nullptr);
                QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(5'000'000'000));
            } else {
                QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("Deleted blob."));
                QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(0));
            }
        }
    }

    // A permission failure: the line names the item and offers no button.
    void permissionLinesNameTheItemAndHaveNoButton() {
        Rig rig;
        rig.model.cleanups()->setMessage(QString("before"));
        CleanupRunner::Run run;
        run.id = rig.home("Downloads/old");
        run.label = "Deleted old";
        // The failure carries its own path, deeper than the folder the run is for. The line shows
        // that path, so the user learns which item was refused and not just which clean-up failed.
        run.work = [] { return std::optional(CleanupFailure::needsFullDiskAccess("~/Downloads/old/locked")); };
        rig.model.cleanups()->perform(std::move(run));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model),
                 std::optional<QString>("Marrowfen isn't allowed to change ~/Downloads/old/locked."));
        QVERIFY(!rig.model.cleanups()->hasMessageAction());
    }

    void toolRunOutcomes() {
        Rig rig;
        // These two scripts pin which output becomes the message. "fails" writes to stdout alone,
        // and its last line "b" is used. "complains" writes two lines to stderr, and the last one
        // is used with its surrounding spaces trimmed.
        rig.script("fails", "printf 'a\\nb\\n'\nexit 1\n");
        rig.script("complains", "echo warning >&2\necho '  real error  ' >&2\nexit 2\n");
        rig.script("slow", "sleep 5\n");
        rig.script("fine", "exit 0\n");
        rig.script("chatty", "head -c 20000000 /dev/zero\n");
        // Caps the real wait so that "slow", which sleeps for 5 seconds, is stopped after 0.3. The
        // recorded calls still hold the timeout that was asked for, which is why 900 can be
        // checked at the end.
        rig.runner->maxTimeout = 0.3;
        StandInTools& tools = *rig.runner;
        // No script named docker was written in this rig, so the lookup itself fails and nothing
        // is started.
        QCOMPARE(CleanupWorks::runTool(tools, "docker", {}), CleanupFailure::other("couldn't find `docker`."));
        QCOMPARE(CleanupWorks::runTool(tools, "slow", {}), CleanupFailure::other("`slow` took too long and was stopped."));
        QCOMPARE(CleanupWorks::runTool(tools, "fails", {}), CleanupFailure::other("b"));
        QCOMPARE(CleanupWorks::runTool(tools, "complains", {}), CleanupFailure::other("real error"));
        // The script prints 20,000,000 bytes, which is past the output limit. The run ends as a
        // failure although the script itself reports no error.
        QCOMPARE(CleanupWorks::runTool(tools, "chatty", {}),
                 CleanupFailure::other("`chatty` printed more than 16.8 MB and was stopped."));
        QCOMPARE(CleanupWorks::runTool(tools, "fine", {}), std::nullopt);
        QCOMPARE(tools.calls().front().timeout, 900.0);
    }

    void missingDockerIsOneLine() {
        Rig rig;
        rig.model.cleanups()->confirmDockerPrune();
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("That didn't work: couldn't find `docker`."));
    }

    void dockerPruneRunsAndRefreshes() {
        Rig rig;
        // The script answers by its first two arguments and exits with 3 on anything else, so an
        // unexpected docker command shows up as a failure. "system df" prints one JSON object per
        // line, as Docker does with this format.
        rig.script("docker", "case \"$1 $2\" in\n"
            "\"system df\") echo '{\"Type\":\"Images\",\"TotalCount\":\"3\",\"Active\":\"1\",\"Size\":\"2GB\",\"Reclaimable\":\"1.5GB (75%)\"}'\n"
            "  echo '{\"Type\":\"Local Volumes\",\"TotalCount\":\"2\",\"Active\":\"0\",\"Size\":\"800MB\",\"Reclaimable\":\"800MB (100%)\"}' ;;\n"
            "\"system prune\") echo \"Total reclaimed space: 1.5GB\" ;;\n"
            "*) exit 3 ;;\n"
            "esac\n");
        // Not ready yet: the card offers 0 bytes and the run estimates nothing.
        rig.model.cleanups()->confirmDockerPrune();
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->subject, "About 0 bytes of unused data");
        rig.confirm();
        QVERIFY(!rig.model.cleanups()->confirmation()->current());
        QVERIFY(rig.model.cleanups()->running().count("docker"));
        // The claim on "docker" is still held, so confirming again must not start a second prune.
        // The exact list of calls below shows it: one prune, then one "system df" for the refresh.
        rig.model.cleanups()->confirmDockerPrune();
        rig.confirm();  // a second prune while the first runs does nothing
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("Cleaned up Docker."));
        QCOMPARE(rig.runner->runsOf("docker"),
                 (std::vector<QStringList>{args({"system", "prune", "-a", "-f"}),
                                           args({"system", "df", "--format", "{{json .}}"})}));
        // The follow-up refreshed Docker's state before the line was written.
        QVERIFY(rig.model.dev()->docker().isReady());
        // Images count with 1.5 GB, while the 800 MB of local volumes are left out: the total is
        // 1.5 GB and not 2.3. `system prune -a -f` doesn't remove volumes, so offering their size
        // on this card would promise too much.
        QCOMPARE(rig.model.dev()->dockerReclaimable(), qint64(1'500'000'000));

        // Goes past the last follow-up read of the first run, due 20 seconds after its release, so
        // that the second run starts with no timers left over.
        rig.h.clock->advance(25);
        rig.model.cleanups()->confirmDockerPrune();
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->subject, "About 1.5 GB of unused data");
        rig.confirm();
        rig.finishRun();
        // The script frees nothing on the volume, so the line takes the estimate. The first run
        // had none, as Docker's state wasn't ready when it was confirmed, and so its line named no
        // amount.
        QCOMPARE(marrowfen::testing::message(rig.model),
                 std::optional<QString>("Cleaned up Docker, about 1.5 GB. It can take a moment to show as free."));
    }

    // Docker before 23 knows no `volume prune -a`; plain prune does the same there.
    void volumePruneRetriesWithoutAllOnOldClients_data() {
        QTest::addColumn<bool>("oldClient");
        QTest::addRow("docker 23 or later") << false;
        QTest::addRow("docker 20.10") << true;
    }
    void volumePruneRetriesWithoutAllOnOldClients() {
        QFETCH(bool, oldClient);
        Rig rig;
        // With OLD set, the script rejects -a the way an old client does, with a usage error and
        // exit code 125. Everything but "volume prune" fails as if the daemon were down, so the
        // refresh afterwards fails too; the success line has to stand regardless.
        rig.script("docker", std::string(oldClient ? "OLD=1\n" : "OLD=\n") + "if [ \"$1 $2\" = \"volume prune\" ]; then\n"
            "  if [ \"$3\" = \"-a\" ] && [ -n \"$OLD\" ]; then\n"
            "    echo \"unknown shorthand flag: 'a' in -a\" >&2\n"
            "    echo \"See 'docker volume prune --help'.\" >&2\n"
            "    exit 125\n"
            "  fi\n"
            "  echo \"Total reclaimed space: 800MB\"\n"
            "  exit 0\n"
            "fi\n"
            "echo \"Cannot connect to the Docker daemon at unix:///var/run/docker.sock. Is the docker daemon running?\" >&2\n"
            "exit 1\n");
        rig.model.cleanups()->confirmDockerVolumesPrune();
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->title, "Remove unused volumes?");
        rig.confirm();
        QVERIFY(rig.model.cleanups()->running().count("docker-volumes"));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("Removed unused Docker volumes."));
        std::vector<QStringList> expected{args({"volume", "prune", "-a", "-f"})};
        // The retry without -a comes after the refused call and before the refresh. A newer client
        // must show no retry at all.
        if (oldClient) expected.push_back(args({"volume", "prune", "-f"}));
        expected.push_back(args({"system", "df", "--format", "{{json .}}"}));
        QCOMPARE(rig.runner->runsOf("docker"), expected);
    }

    void volumePruneReportsOtherFailures() {
        Rig rig;
        // This error has nothing to do with an unknown flag, so it is passed on as it is. The
        // single recorded call shows that the retry isn't used for failures in general.
        rig.script("docker", "echo 'Error response from daemon: a prune operation is already running' >&2\nexit 1\n");
        QCOMPARE(CleanupWorks::pruneUnusedVolumes(*rig.runner),
                 CleanupFailure::other("Error response from daemon: a prune operation is already running"));
        QCOMPARE(rig.runner->runsOf("docker").size(), size_t(1));
    }

    void ollamaRemoveRunsWithTheModelName() {
        Rig rig;
        const std::string log = rig.tools.at("ollama.log");
        // `list` prints a header and one row, and the refreshed state must hold exactly one model:
        // the header is not counted. The row names another model than the one removed, so the data
        // clearly comes from this new call.
        rig.script("ollama", "echo \"$@\" >> '" + log + "'\nif [ \"$1\" = list ]; then\n"
                             "  echo 'NAME         ID            SIZE    MODIFIED'\n"
                             "  echo 'mistral:7b   61e88e884507  4.1 GB  2 weeks ago'\nfi\n");
        rig.model.cleanups()->confirmOllamaRemove(DevTools::OllamaModel{"llama3:8b", 4'700'000'000, "3 days ago"});
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->note, "Runs `ollama rm llama3:8b`. You can pull it again.");
        rig.confirm();
        // The identifier includes the model's name, so removing one model doesn't block removing
        // another.
        QVERIFY(rig.model.cleanups()->running().count("ollama:llama3:8b"));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model),
                 std::optional<QString>("Removed llama3:8b, about 4.7 GB. It can take a moment to show as free."));
        QCOMPARE(rig.runner->runsOf("ollama"), (std::vector<QStringList>{args({"rm", "llama3:8b"}), args({"list"})}));
        QVERIFY(rig.model.dev()->ollama().isReady());
        QCOMPARE(rig.model.dev()->ollama().data().size(), size_t(1));

        // A listed name that reads as an option is passed as a name: "--help" would succeed
        // without removing anything.
        rig.model.cleanups()->confirmOllamaRemove(DevTools::OllamaModel{"--help", 1'000, "today"});
        rig.confirm();
        // The recorded calls add up over the whole test: index 0 is the first `rm`, 1 is `list`,
        // and 2 is this removal. The "--" ends the options, so the tool reads what follows as a
        // name.
        QTRY_VERIFY(rig.runner->runsOf("ollama").size() >= 3);
        QCOMPARE(rig.runner->runsOf("ollama").at(2), args({"rm", "--", "--help"}));
    }

    // "Remove model" measures again the folder the Developer tab shows: OLLAMA_MODELS when set
    // and not empty, else the home folder's.
    void ollamaRemoveMeasuresTheModelsFolder_data() {
        // The column is optional because an unset variable and an empty one are separate cases,
        // though both must lead to the folder under home.
        QTest::addColumn<std::optional<QString>>("variable");
        QTest::addColumn<qint64>("rootAfter");
        // The snapshot holds 3 GB under .ollama and 4 GB under ai, 7 GB together. Measuring one of
        // them again replaces its size with a few kilobytes, so the remaining root tells which was
        // measured: about 3 GB left means ai/models, about 4 GB means .ollama/models.
        QTest::addRow("OLLAMA_MODELS names it") << std::optional<QString>("ai/models") << qint64(3'000'000'000);
        QTest::addRow("OLLAMA_MODELS unset") << std::optional<QString>() << qint64(4'000'000'000);
        QTest::addRow("OLLAMA_MODELS empty") << std::optional<QString>("") << qint64(4'000'000'000);
    }

    void ollamaRemoveMeasuresTheModelsFolder() {
        QFETCH(std::optional<QString>, variable);
        Rig rig;
        rig.h.tree.file("home/.ollama/models/blob", 4096);
        rig.h.tree.file("home/ai/models/blob", 4096);
        rig.script("ollama", "exit 0\n");
        marrowfen::testing::install(
            rig.model, snapshotOf(folder(rig.h.home, {folder(".ollama", {folder("models", {file("blob", 3'000'000'000)})}),
                                                       folder("ai", {folder("models", {file("blob", 4'000'000'000)})})})));
        const QByteArray saved = qgetenv("OLLAMA_MODELS");
        // qgetenv returns an empty value both for an unset variable and for an empty one, so
        // whether it was set has to be remembered separately to restore it exactly.
        const bool wasSet = qEnvironmentVariableIsSet("OLLAMA_MODELS");
        if (!variable) qunsetenv("OLLAMA_MODELS");
        else qputenv("OLLAMA_MODELS", variable->isEmpty() ? QByteArray() : QFile::encodeName(QString::fromStdString(rig.home(variable->toStdString()))));
        rig.model.cleanups()->confirmOllamaRemove(DevTools::OllamaModel{"llama3:8b", 4'000'000'000, "today"});
        rig.confirm();
        rig.finishRun();
        // Restored before the checks, because a failing QVERIFY2 returns from the function at once
        // and would leave the changed variable to the tests that follow.
        if (wasSet) qputenv("OLLAMA_MODELS", saved);
        else qunsetenv("OLLAMA_MODELS");
        // The measured folder holds only the small blob now.
        QFETCH(qint64, rootAfter);
        const int64_t root = rig.model.snapshots()->shown()->root.size;
        // A range and not an exact size, as the small blob and its folders may take up somewhat
        // more on disk than the 4096 bytes written.
        QVERIFY2(root >= rootAfter && root < rootAfter + 1'000'000, qPrintable(QString::number(root)));
    }

    // A catalogue command runs as given, never through a shell, and the folder it cleaned is
    // measured again.
    void catalogueCommandRunsAndRemeasures() {
        Rig rig;
        rig.h.tree.file("home/.npm/_cacache/content.bin", 4096);
        // The script exits with 9 unless the three arguments arrive separately and in this order.
        // Only then does it delete the cache, so the missing folder checked below proves that the
        // command ran as given.
        rig.script("npm", "[ \"$1 $2 $3\" = 'cache clean --force' ] || exit 9\nrm -rf '" + rig.home(".npm/_cacache") + "'\n");
        marrowfen::testing::install(rig.model,
                        snapshotOf(folder(
                            rig.h.home, {folder(".npm", {file("_cacache", 2'000'000'000)})})));
        DevTools::FoundCleanup found;
        found.target.id = "npm";
        found.target.title = "npm cache";
        found.target.advice = "Packages download again when needed.";
        found.target.action = CleanupTarget::Command{"npm", {"cache", "clean", "--force"}};
        // The path is the parent of the folder that the command deletes. Measuring .npm again
        // therefore also notices that _cacache is gone, and the root goes from 2 GB to 0.
        found.path = rig.home(".npm");
        found.size = 2'000'000'000;

        rig.model.cleanups()->confirmCleanup(found);
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->title, "Clean up npm cache?");
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->note, "Runs `npm cache clean --force`. Packages download again when needed.");
        rig.confirm();
        QVERIFY(rig.model.cleanups()->running().count("npm"));
        rig.finishRun();
        // The 2 GB in found.size don't appear in the line: free space hasn't changed here, and
        // this kind of run gives no estimate.
        QCOMPARE(marrowfen::testing::message(rig.model), std::optional<QString>("Cleaned npm cache."));
        QVERIFY(!fs::exists(rig.home(".npm/_cacache")));
        QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(0));
    }

    void uncommittedChangesThroughGit() {
        Rig rig;
        const QString repo = QString::fromStdString(rig.h.tree.at("repo"));
        rig.h.tree.text("repo/a.txt", "a");
        rig.h.tree.text("repo/b.txt", "b");
        rig.h.tree.mkdir("plain");
        QVERIFY(runGit(repo, {"init", "-q"}));
        QVERIFY(runGit(repo, {"add", "."}));
        QVERIFY(runGit(repo, {"commit", "-q", "-m", "first"}));
        StandInTools& tools = *rig.runner;

        // A folder outside a repository gives no value, which is different from 0 for a repository
        // without changes. Callers must not read the first as "nothing to lose".
        QCOMPARE(CleanupWorks::uncommittedChanges(tools, rig.h.tree.at("plain")), std::nullopt);
        QCOMPARE(CleanupWorks::uncommittedChanges(tools, repo.toStdString()), std::optional<int>(0));
        // One changed tracked file and one untracked file make 2; b.txt is unchanged and adds
        // nothing. Untracked files have to count, because removing a worktree would delete them as
        // well.
        rig.h.tree.text("repo/a.txt", "changed");
        rig.h.tree.text("repo/new.txt", "untracked");
        QCOMPARE(CleanupWorks::uncommittedChanges(tools, repo.toStdString()), std::optional<int>(2));

        const auto call = tools.calls().back();
        QCOMPARE(call.tool, "/usr/bin/git");
        // A repository's own configuration can name programs for git to start. Switching off
        // fsmonitor and pointing the hooks path at /dev/null keeps a mere status query from
        // running them. The -C option selects the repository without changing the process's
        // working directory.
        QCOMPARE(call.arguments, QStringList({"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "-C",
                                              repo, "status", "--porcelain"}));
        QCOMPARE(call.timeout, 30.0);
    }
};

// The guiless main provides a QCoreApplication, which the waits above need for their event loop,
// without requiring a display. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(AppModelCleanupTest)
#include "app_model_cleanup_test.moc"
