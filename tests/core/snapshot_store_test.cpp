/*
 * Checks the folder of snapshot files: which names and file types are listed, how a save reaches
 * its final name, which files pruning keeps, and how the writer orders competing saves. A file's
 * name is its snapshot's date in whole Unix seconds, so listing and pruning work from names, and
 * two snapshots of the same second share one file. Failures come back as a value in a variant, not
 * as an exception, so a test checks which alternative it holds before taking it. Each test that
 * touches files works in its own temporary tree. Tests that change TZ must put it back, since the
 * variable belongs to the whole process.
 */
#include "core/snapshot_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/snapshot_codec.h"
#include "core/snapshot_writer.h"
#include "support/temp_tree.h"
#include "support/xdg_guard.h"

namespace marrowfen {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;
using testing::entryNames;
using testing::readText;

constexpr double kNoonUTC = 1'700'049'600;  // 2023-11-15 12:00:00 UTC
constexpr double kDay = 86'400;

// The duration serves as a marker: two snapshots with the same date go to the same file, and the
// duration shows which of them was written.
Snapshot snapshotAt(double unixSeconds, double duration = 1) {
    Node root{"/home/me", 100, true, std::nullopt, {}, 2, false};
    return Snapshot(Date::fromUnix(unixSeconds), duration, root, 2, 10, 20, 20'000'000);
}

std::vector<double> datesOf(const std::vector<SnapshotStore::Entry>& entries) {
    std::vector<double> out;
    for (const auto& e : entries) out.push_back(e.date.unix());
    return out;
}

// Writes an empty file named after each Unix time and returns the store over the folder.
SnapshotStore storeWith(const TempTree& tree, const std::vector<double>& times) {
    // Listing and pruning go by the name, so the content need not be a valid snapshot.
    for (double t : times) tree.text("snaps/" + SnapshotStore::fileName(Date::fromUnix(t)), "{}");
    return SnapshotStore(tree.at("snaps"));
}

TEST(SnapshotStoreListing, StandardFolderIsBelowTheDataHomeAndNotCreated) {
    TempTree tree;
    ::testing::XdgGuard guard;
    ::testing::XdgGuard::set("XDG_DATA_HOME", tree.at("data"));
    const SnapshotStore store = SnapshotStore::standard();
    EXPECT_EQ(store.directory(), tree.at("data") + "/Marrowfen/Snapshots");
    // Asking for the standard store must leave the disk alone, even the data home above it.
    EXPECT_FALSE(fs::exists(tree.at("data")));
}

TEST(SnapshotStoreListing, MissingOrEmptyFolderListsNothingAndPrunesNothing) {
    TempTree tree;
    const SnapshotStore missing(tree.at("absent"));
    EXPECT_TRUE(missing.entries().empty());
    missing.prune(14, Date::now(), Calendar::current());
    // Pruning must not create the folder it finds missing.
    EXPECT_FALSE(fs::exists(tree.at("absent")));
    tree.mkdir("empty");
    EXPECT_TRUE(SnapshotStore(tree.at("empty")).entries().empty());
}

TEST(SnapshotStoreListing, OnlyTheWritersNamesAreListedNewestFirst) {
    TempTree tree;
    const char* listed[] = {"1700000000.json", "1700000100.json", "0.json", "-20.json"};
    // A name counts when it is exactly what the writer would produce: whole decimal seconds, a
    // minus sign at most, no leading zeros, and a lower-case ".json" at the end. Plain digits
    // alone are not enough, as 99999999999999 is refused too. A looser number parser would take
    // "nan", "1e3" or "0x65a0bc00", and files the store never wrote could then be pruned.
    const char* ignored[] = {
        "x.JSON", "abc.json", "1700000000.JSON", "1700000000.json.tmp", "1700000000.jsonx", "1700000000",
        " 1700000000.json", "1700000000 .json", "17000x.json", ".json", "json",
        "nan.json", "NaN.json", "inf.json", "-inf.json", "infinity.json", "1e300.json", "-1e300.json",
        "1e12.json", ".1700000000.json.Ab12Cd",  // a temporary file left behind by a crash
        // Number forms the writer never makes: hexadecimal, signs, exponents, fractions, zeros.
        "0x65a0bc00.json", "+1700000000.json", "1e3.json", "1700000100.5.json", ".5.json", "5..json",
        "01700000000.json", "-0.json", "00.json", "-.json", "99999999999999.json",
    };
    for (const char* name : listed) tree.text(std::string("snaps/") + name, "{}");
    for (const char* name : ignored) tree.text(std::string("snaps/") + name, "{}");
    const auto entries = SnapshotStore(tree.at("snaps")).entries();
    EXPECT_EQ(datesOf(entries), (std::vector<double>{1700000100, 1700000000, 0, -20}));
    EXPECT_EQ(entries[0].url, tree.at("snaps/1700000100.json"));
}

// A FIFO named like a snapshot blocked the start-up history load for ever; links and folders
// are not snapshots either. Listing skips them, and loading one fails at once.
TEST(SnapshotStoreListing, OnlyRegularFilesAreListedAndLoaded) {
    TempTree tree;
    const SnapshotStore store(tree.at("snaps"));
    // This snapshot is valid, so the link made to it below can be refused for being a link and not
    // for its content.
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(store.save(snapshotAt(1'700'000'000))));
    ASSERT_EQ(::mkfifo(tree.at("snaps/1700000100.json").c_str(), 0600), 0);
    tree.symlink(tree.at("snaps/1700000000.json"), "snaps/1700000200.json");
    tree.mkdir("snaps/1700000300.json");
    // The three others have later dates and would come first if their type were not checked.
    EXPECT_EQ(datesOf(store.entries()), (std::vector<double>{1700000000}));
    for (const char* name : {"1700000100.json", "1700000200.json", "1700000300.json"}) {
        SCOPED_TRACE(name);
        // The entry is made by hand, so load gets a path that listing would have skipped and has
        // to check the type itself. With a FIFO, a plain open for reading waits until someone
        // opens it for writing.
        const auto loaded = store.load({Date::fromUnix(1), tree.at(std::string("snaps/") + name)});
        ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(loaded));
        EXPECT_NE(std::get<SnapshotStore::Error>(loaded).message.find(name), std::string::npos);
    }
}

// A snapshot file far larger than any real one is refused before it is read.
TEST(SnapshotStoreListing, OversizedFilesAreRefusedUnread) {
    TempTree tree;
    const SnapshotStore store(tree.at("snaps"));
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(store.save(snapshotAt(1'700'000'000))));
    tree.text("snaps/1700000100.json", "");
    // Sparse: no disk space is used, and reading it whole would take 64 MiB and more.
    fs::resize_file(tree.at("snaps/1700000100.json"), SnapshotStore::maxFileSize + 1);
    // The oversized file has the later date and is therefore entry 0. Listing still shows it, and
    // the limit applies on loading; one byte over is enough.
    const auto refused = store.load(store.entries().at(0));
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(refused));
    EXPECT_NE(std::get<SnapshotStore::Error>(refused).message.find("too large"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<Snapshot>(store.load(store.entries().at(1))));
}

// Saves killed half-way left their temporaries for ever. At start-up the store removes the
// stale ones it made, and nothing else.
TEST(SnapshotStoreListing, StaleTemporariesOfInterruptedSavesAreRemoved) {
    TempTree tree;
    const SnapshotStore store = storeWith(tree, {kNoonUTC});
    // A temporary's name is a dot, a full snapshot name, another dot and six characters. The date
    // part follows the same strict form as in listing, negative dates included.
    const char* stale[] = {".1600000000.json.Ab12Cd", ".-20.json.zzzzzz", ".0.json.000000"};
    // Each of the old names here misses the pattern in one way, such as no leading dot, five
    // characters or seven at the end, or a hexadecimal number. The first one fits the pattern and
    // is protected by its age alone.
    const char* kept[] = {
        ".1600000001.json.Ab12Cd",  // fresh: a save may still be writing it
        ".notes.json.Ab12Cd", "1600000000.json.Ab12Cd", ".1600000000.json.Ab12C", ".1600000000.json.Ab12Cd~",
        ".1600000000.json", "notes.txt", ".0x10.json.Ab12Cd",
    };
    // One time serves both for ageing the files and for the cleanup, so a slow run cannot shift
    // the ages.
    const Date now = Date::now();
    const auto age = [&](const std::string& name, double seconds) {
        const double when = now.unix() - seconds;
        const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        // Not following links matters for the link below: its own time is set, while the time of
        // notes.txt stays as it is.
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.at("snaps/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    for (const char* name : stale) {
        tree.text(std::string("snaps/") + name, "partial");
        // The age is set after the text is written, because writing would set the modification
        // time back to now.
        age(name, 3600);
    }
    for (const char* name : kept) {
        tree.text(std::string("snaps/") + name, "x");
        // The fresh file keeps the time of its creation a moment ago.
        if (std::string_view(name) != ".1600000001.json.Ab12Cd") age(name, 3600);
    }
    // Not regular files: a folder and a link under a temporary's name are someone else's.
    tree.mkdir("snaps/.1600000002.json.Ab12Cd");
    tree.symlink(tree.at("snaps/notes.txt"), "snaps/.1600000003.json.Ab12Cd");
    age(".1600000003.json.Ab12Cd", 3600);

    store.removeStaleTemporaries(now);
    // Besides the kept names, the real snapshot, the folder and the link must survive, so the
    // three stale files are all that may go.
    std::set<std::string> expected{SnapshotStore::fileName(Date::fromUnix(kNoonUTC)), ".1600000002.json.Ab12Cd",
                                   ".1600000003.json.Ab12Cd"};
    expected.insert(std::begin(kept), std::end(kept));
    EXPECT_EQ(entryNames(store.directory()), expected);
    SnapshotStore(tree.at("absent")).removeStaleTemporaries(now);  // a missing folder is fine
}

TEST(SnapshotStoreSaving, SaveWritesTheEncoderOutputUnderTheTruncatedDate) {
    TempTree tree;
    // Neither of the upper folders exists yet, so save has to create the whole path.
    const SnapshotStore store(tree.at("deep/er/snaps"));
    const Snapshot snapshot = snapshotAt(1'700'000'000.75);
    const auto saved = store.save(snapshot);
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(saved));
    const auto& entry = std::get<SnapshotStore::Entry>(saved);
    // The returned entry carries the truncated date, not the .75, so that it equals what listing
    // reads back from the name.
    EXPECT_EQ(entry, (SnapshotStore::Entry{Date::fromUnix(1'700'000'000), tree.at("deep/er/snaps/1700000000.json")}));
    EXPECT_EQ(store.entries(), std::vector<SnapshotStore::Entry>{entry});
    EXPECT_EQ(readText(entry.url), SnapshotCodec::encode(snapshot));
    EXPECT_EQ(entryNames(store.directory()), std::set<std::string>{"1700000000.json"});  // no temporary left
}

TEST(SnapshotStoreSaving, SavesWithinOneSecondLeaveTheLaterFile) {
    TempTree tree;
    const SnapshotStore store(tree.at("snaps"));
    // Both dates, .1 and .9, truncate to 1700000000, so the second save replaces the first one's
    // file.
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(store.save(snapshotAt(1'700'000'000.1, 1))));
    const Snapshot later = snapshotAt(1'700'000'000.9, 2);
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(store.save(later)));
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(readText(store.entries()[0].url), SnapshotCodec::encode(later));
}

TEST(SnapshotStoreSaving, FailuresAreReportedAndLeaveNothingBehind) {
    TempTree tree;
    {
        SCOPED_TRACE("the folder cannot be created");
        // A regular file stands where a parent folder is needed, so the folder cannot be created,
        // whatever rights the test runs with.
        tree.text("blocker", "x");
        const auto saved = SnapshotStore(tree.at("blocker/snaps")).save(snapshotAt(1'700'000'000));
        ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(saved));
        EXPECT_FALSE(std::get<SnapshotStore::Error>(saved).message.empty());
    }
    {
        SCOPED_TRACE("the final name cannot be replaced");
        // A file cannot be renamed over a folder, so the save fails at its last step, with the
        // temporary already written. The check below shows that the temporary is cleaned up.
        tree.mkdir("snaps/1700000000.json");
        const SnapshotStore store(tree.at("snaps"));
        const auto saved = store.save(snapshotAt(1'700'000'000));
        ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(saved));
        EXPECT_EQ(entryNames(store.directory()), std::set<std::string>{"1700000000.json"});
    }
    {
        SCOPED_TRACE("a date no file name can hold");
        // Such a date is far beyond what whole seconds in 64 bits can express, so it has to be
        // caught before the conversion to a name.
        const auto saved = SnapshotStore(tree.at("other")).save(snapshotAt(1e300));
        EXPECT_TRUE(std::holds_alternative<SnapshotStore::Error>(saved));
    }
}

TEST(SnapshotStoreSaving, LoadGivesBackWhatWasSavedOrALineOfError) {
    TempTree tree;
    const SnapshotStore store(tree.at("snaps"));
    const Snapshot snapshot = snapshotAt(1'700'000'000, 4.5);
    const auto saved = store.save(snapshot);
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Entry>(saved));
    const auto loaded = store.load(std::get<SnapshotStore::Entry>(saved));
    // The streamed message is evaluated only when the assertion fails; taking the error from a
    // variant that holds a snapshot would throw.
    ASSERT_TRUE(std::holds_alternative<Snapshot>(loaded)) << std::get<SnapshotStore::Error>(loaded).message;
    EXPECT_EQ(SnapshotCodec::encode(std::get<Snapshot>(loaded)), SnapshotCodec::encode(snapshot));

    // The JSON breaks off after the key, as in a file that was cut short.
    tree.text("snaps/1600000000.json", "{\"date\":");
    const auto corrupt = store.load({Date::fromUnix(1'600'000'000), tree.at("snaps/1600000000.json")});
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(corrupt));
    const auto gone = store.load({Date::fromUnix(1), tree.at("snaps/1.json")});
    ASSERT_TRUE(std::holds_alternative<SnapshotStore::Error>(gone));
    // The message has to fit on one line.
    EXPECT_EQ(std::get<SnapshotStore::Error>(gone).message.find('\n'), std::string::npos);
}

// --- retention ---------------------------------------------------------------------------

TEST(SnapshotStorePruning, KeepsTheTwoNewestAndOnePerDayInTheWindow) {
    // A fixed zone makes the day boundaries independent of the machine's settings.
    const Calendar utc = Calendar::fixedOffset(0);
    struct Row {
        const char* label;
        std::vector<double> times;   // Unix seconds
        std::vector<double> kept;    // newest first
    };
    std::vector<double> twenty;
    // The list runs from the oldest to the newest, and fifteen takes it from the back, so it
    // starts at n and ends at n - 14 days, which lies exactly on the cutoff and stays.
    for (int i = 19; i >= 0; --i) twenty.push_back(kNoonUTC - i * kDay);
    std::vector<double> fifteen(twenty.rbegin(), twenty.rbegin() + 15);
    const double n = kNoonUTC;
    // The two newest stay whatever their age or day. Beyond them, a file stays if it lies within
    // the window and its day has no newer file kept. In the second row n and n - 60 are the two
    // newest, n - 120 falls on their day and goes, and n - 3 days is the first of its own day and
    // stays.
    const Row rows[] = {
        {"20 days at noon: the newest and 14 days before it, the oldest exactly on the cutoff", twenty, fifteen},
        {"three on the newest's day: the third goes", {n, n - 60, n - 120, n - 3 * kDay}, {n, n - 60, n - 3 * kDay}},
        {"two on one day in the window: only the newer", {n, n - kDay, n - 5 * kDay, n - 5 * kDay - 60},
         {n, n - kDay, n - 5 * kDay}},
        {"older than the window goes", {n, n - kDay, n - 20 * kDay}, {n, n - kDay}},
        {"only two files: both stay, however old", {n - 100 * kDay, n - 200 * kDay}, {n - 100 * kDay, n - 200 * kDay}},
        {"a day kept by one of the two newest", {n, n - kDay, n - kDay - 60}, {n, n - kDay}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TempTree tree;
        const SnapshotStore store = storeWith(tree, row.times);
        // The present time is passed in, so the window does not depend on when the test runs.
        store.prune(14, Date::fromUnix(n), utc);
        EXPECT_EQ(datesOf(store.entries()), row.kept);
    }
}

TEST(SnapshotStorePruning, TemporaryFilesAndOtherNamesAreNeverPruned) {
    TempTree tree;
    // The snapshot 30 days back is there to be pruned, which proves that pruning ran while the
    // other names were left alone.
    const SnapshotStore store = storeWith(tree, {kNoonUTC, kNoonUTC - kDay, kNoonUTC - 30 * kDay});
    tree.text("snaps/.1600000000.json.Ab12Cd", "partial");
    tree.text("snaps/notes.txt", "x");
    tree.text("snaps/nan.json", "x");
    store.prune(14, Date::fromUnix(kNoonUTC), Calendar::fixedOffset(0));
    EXPECT_EQ(entryNames(store.directory()), (std::set<std::string>{"1700049600.json", "1699963200.json",
                                                                 ".1600000000.json.Ab12Cd", "notes.txt", "nan.json"}));
}

TEST(SnapshotStorePruning, DaysAreTheLocalCalendarsDays) {
    // 13:00 and 15:00 UTC share a day in UTC; ten hours east of it they fall on two days.
    const double first = kNoonUTC - 5 * kDay + 3600, second = first + 2 * 3600;
    const std::vector<double> times = {kNoonUTC, kNoonUTC - kDay, second, first};
    const char* saved = std::getenv("TZ");
    // The text is copied because the pointer from getenv may become invalid once setenv changes
    // the variable. Later on, saved is used just to tell an unset variable from a set one.
    const std::string previous = saved ? saved : "";
    struct Row {
        const char* zone;
        size_t kept;
    };
    // POSIX zone strings count hours west of UTC, so "XYZ-10" lies ten hours east. In UTC the
    // newer of the two shared-day files stays, which makes 3; with two separate days all 4 stay.
    for (const Row& row : {Row{"UTC0", 3}, Row{"XYZ-10", 4}}) {
        SCOPED_TRACE(row.zone);
        ::setenv("TZ", row.zone, 1);
        ::tzset();
        TempTree tree;
        const SnapshotStore store = storeWith(tree, times);
        // The calendar is taken after the zone has changed, so it reflects the row's zone.
        store.prune(14, Date::fromUnix(kNoonUTC), Calendar::current());
        EXPECT_EQ(store.entries().size(), row.kept);
    }
    // A variable that was unset before has to be unset again, because an empty TZ is not the same
    // as none.
    if (saved) ::setenv("TZ", previous.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
}

TEST(Calendar, AddingDaysKeepsTheWallClockAcrossDaylightSaving) {
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    // Central European rules written out, so no zone database is needed.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const Calendar local = Calendar::current();
    const Date afterChange = Date::fromUnix(1'711'879'200.25);  // 2024-03-31 12:00:00.25 CEST
    const auto before = local.addingDays(afterChange, -1);      // 2024-03-30 12:00:00.25 CET
    ASSERT_TRUE(before);
    // The clocks went forward in the night between, so noon to noon is 23 hours. Subtracting a
    // plain 86400 seconds would land on 11:00. The quarter second survives the step.
    EXPECT_EQ(before->unix(), 1'711'879'200.25 - 23 * 3600);
    EXPECT_EQ(local.day(*before), (Calendar::Day{2024, 3, 30}));
    // A date the calendar cannot represent gives no day instead of a wrong one.
    EXPECT_FALSE(local.day(Date::fromUnix(1e300)));
    EXPECT_FALSE(local.addingDays(afterChange, std::numeric_limits<int>::max()));  // no int overflow
    if (saved) ::setenv("TZ", previous.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
}

// --- the writer --------------------------------------------------------------------------

bool wrote(const std::variant<bool, SnapshotStore::Error>& result) {
    // An error fails the test here, and the check in the next line then keeps std::get from
    // throwing. True means that the file was written, false that the writer skipped the save as
    // outdated.
    EXPECT_TRUE(std::holds_alternative<bool>(result));
    return std::holds_alternative<bool>(result) && std::get<bool>(result);
}

TEST(SnapshotWriter, NeverGoesBackToALowerRevision) {
    TempTree tree;
    SnapshotWriter writer(SnapshotStore(tree.at("snaps")));
    // Both share one date and so one file; their durations tell which content is in it.
    const Snapshot five = snapshotAt(kNoonUTC, 5), three = snapshotAt(kNoonUTC, 3);
    const std::string file = tree.at("snaps/1700049600.json");
    EXPECT_TRUE(wrote(writer.save(five, 5)));
    EXPECT_FALSE(wrote(writer.save(three, 3)));
    EXPECT_EQ(readText(file), SnapshotCodec::encode(five));
    EXPECT_FALSE(wrote(writer.save(five, 5)));  // the same revision again: written once
    // The content refused as revision 3 is accepted as revision 6, so the number decides and not
    // the snapshot.
    EXPECT_TRUE(wrote(writer.save(three, 6)));
    EXPECT_EQ(readText(file), SnapshotCodec::encode(three));
    // Revisions are per snapshot date.
    EXPECT_TRUE(wrote(writer.save(snapshotAt(kNoonUTC + 1), 1)));
}

TEST(SnapshotWriter, AFailedSaveRecordsNothing) {
    TempTree tree;
    // A file takes the place of the folder, so the save fails until it is removed.
    tree.text("snaps", "in the way");
    SnapshotWriter writer(SnapshotStore(tree.at("snaps")));
    const Snapshot snapshot = snapshotAt(kNoonUTC);
    EXPECT_TRUE(std::holds_alternative<SnapshotStore::Error>(writer.save(snapshot, 2)));
    fs::remove(tree.at("snaps"));
    // The same revision must still count as new. Had the failed attempt been recorded, this save
    // would be skipped and the snapshot would never reach the disk.
    EXPECT_TRUE(wrote(writer.save(snapshot, 2)));
    EXPECT_EQ(readText(tree.at("snaps/1700049600.json")), SnapshotCodec::encode(snapshot));
}

TEST(SnapshotWriter, ConcurrentSavesEndOnTheHighestRevision) {
    TempTree tree;
    SnapshotWriter writer(SnapshotStore(tree.at("snaps")));
    std::vector<std::thread> threads;
    std::atomic<int> written{0};
    for (int t = 0; t < 6; ++t) {
        // The thread gets its own copy of t, because the loop goes on changing the variable while
        // the threads run.
        threads.emplace_back([&, t] {
            // Thread t saves revisions t, t + 6, t + 12 and so on, so the six threads together
            // cover 0 to 59 once, in an order that differs from run to run.
            for (int r = t; r < 60; r += 6) {
                const auto result = writer.save(snapshotAt(kNoonUTC, r), r);
                if (std::holds_alternative<bool>(result) && std::get<bool>(result)) ++written;
            }
        });
    }
    // The counter and the file are final only after every thread has ended.
    for (auto& thread : threads) thread.join();
    // How many saves are skipped depends on the scheduling, so no exact number can be expected.
    EXPECT_GE(written.load(), 1);
    // Revision 59 is the highest, so its content must be on disk whichever save finished last.
    EXPECT_EQ(readText(tree.at("snaps/1700049600.json")), SnapshotCodec::encode(snapshotAt(kNoonUTC, 59)));
    // Overlapping saves must not leave a temporary behind either.
    EXPECT_EQ(entryNames(tree.at("snaps")), std::set<std::string>{"1700049600.json"});
}

}  // namespace
}  // namespace marrowfen
