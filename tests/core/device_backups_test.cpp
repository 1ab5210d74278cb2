/*
 * Checks the reading of property lists and the device backups described by them. The property list
 * tests read fixture files or bytes made in the test. The backup tests give DeviceBackups::find a
 * snapshot made by snapshotWith, and details come either from real Info.plist files through the
 * default reader or from a function passed in. A backup takes its size from the snapshot node and
 * its name, model and date from the reader, so the test on disk has to use the same folder names
 * in both places.
 */
#include "core/device_backups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/paths.h"
#include "platform/property_list.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace marrowfen;

namespace {

const fs::path kFixtures = fs::path(MARROWFEN_TEST_SOURCE_DIR) / "fixtures" / "device_backups";

// The size is taken as given and not added up from the children, so a caller must pass a matching
// total itself.
Node folder(std::string name, int64_t size, std::vector<Node> children = {}) {
    Node n;
    n.name = std::move(name);
    n.size = size;
    n.isDirectory = true;
    n.children = std::move(children);
    return n;
}

Node file(std::string name, int64_t size) {
    Node n;
    n.name = std::move(name);
    n.size = size;
    return n;
}

// A snapshot rooted at `root` whose tree holds `backups` under home/<backup folder>.
Snapshot snapshotWith(const std::string& root, const std::string& home, std::vector<Node> backups) {
    // Build the chain from the root down to the backups' folder.
    const std::string& logicalRoot = root;
    // The part of the home path below the root, which requires home to be the root or to lie
    // inside it. The root "/" already ends in the slash, so one character is cut; for root "/home"
    // and home "/home/me" it is 5 + 1, which leaves "me".
    const std::string rest = home == logicalRoot ? std::string()
                             : home.substr(logicalRoot == "/" ? 1 : logicalRoot.size() + 1);
    std::vector<std::string> parts;
    for (size_t start = 0; start < rest.size();) {
        size_t slash = rest.find('/', start);
        if (slash == std::string::npos) slash = rest.size();
        // Empty parts, as between doubled slashes, would become nameless folders in the chain, so
        // they are dropped.
        if (slash > start) parts.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
    // Must name the same folder as DeviceBackups::relativePath, where find looks and where the
    // test on disk puts its files.
    for (const char* p : {".local", "share", "MobileSync", "Backup"}) parts.emplace_back(p);
    // Added up before the backups are moved into their folder on the way up the chain; afterwards
    // the vector could no longer be relied on to hold them.
    int64_t total = 0;
    for (const Node& b : backups) total += b.size;
    Node current = folder(parts.back(), total, std::move(backups));
    // Wraps from the inside out. With the home folder as root the parts are ".local", "share",
    // "MobileSync" and "Backup"; "Backup" is already built, so i runs 2, 1, 0. The test comes
    // before the decrement, so the body never sees the unsigned index wrap round.
    for (size_t i = parts.size() - 1; i-- > 0;) current = folder(parts[i], total, {std::move(current)});
    Node top = folder(root, total, {std::move(current)});
    return Snapshot(Date::fromUnix(1.7e9), 1, std::move(top), 10, 0, 0, 20'000'000);
}

// Empty both for a file that gives no list and for a list whose top value is not a dictionary. The
// dictionary is copied out because the parsed value ends with this function.
std::optional<DeviceBackups::Info> dictionaryFrom(const fs::path& file) {
    auto value = Platform::PropertyList::readFile(file.string());
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

}  // namespace

// Lists written by Python's plistlib (XML and binary) and by libplist's plistutil.
TEST(PropertyList, ReadsListsWrittenByOtherTools) {
    auto phone = dictionaryFrom(kFixtures / "phone-xml.plist");
    ASSERT_TRUE(phone);
    EXPECT_EQ(*phone->at("Device Name").string(), "Ada's Phone");
    ASSERT_TRUE(phone->at("Last Backup Date").date());
    EXPECT_DOUBLE_EQ(Date::fromReference(phone->at("Last Backup Date").date()->sinceReference).unix(),
                     1709294400.0);  // 2024-03-01T12:00:00Z

    auto tablet = dictionaryFrom(kFixtures / "tablet-binary.plist");
    ASSERT_TRUE(tablet);
    // The reader keeps the stored type and does not turn the number into text. The backup made
    // from this same file is still called "Workshop Tablet", so that name has to come from another
    // key.
    EXPECT_EQ(std::get<int64_t>(tablet->at("Device Name").value), 42);
    // Binary lists store a date as seconds since 1 January 2001 UTC, which is 978307200 in Unix
    // time. The stored 720865815 must therefore come out as 1699173015.
    EXPECT_DOUBLE_EQ(Date::fromReference(tablet->at("Last Backup Date").date()->sinceReference).unix(),
                     1699173015.0);  // 2023-11-05T08:30:15Z

    auto converted = dictionaryFrom(kFixtures / "converted-binary.plist");
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted->at("Display Name").string(), "Converted Pad");
}

TEST(PropertyList, RefusesWhatIsNotAList) {
    EXPECT_FALSE(Platform::PropertyList::readFile((kFixtures / "garbage.plist").string()));
    EXPECT_FALSE(Platform::PropertyList::readFile((kFixtures / "missing.plist").string()));
    EXPECT_FALSE(Platform::PropertyList::readFile(kFixtures.string()));  // a folder
    // The right signature but just 11 bytes in all, fewer than the 32-byte trailer that ends a
    // binary list. A parser that looks for the trailer without checking the length would read
    // before the start of the data.
    const std::vector<uint8_t> truncated = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3};
    EXPECT_FALSE(Platform::PropertyList::parse(truncated));
    EXPECT_FALSE(Platform::PropertyList::parse({}));
    // The size cap is checked before reading: a valid list one byte over it is not read.
    const auto size = fs::file_size(kFixtures / "phone-xml.plist");
    // The cap is inclusive: a file of exactly that many bytes is still read.
    EXPECT_TRUE(Platform::PropertyList::readFile((kFixtures / "phone-xml.plist").string(), size));
    EXPECT_FALSE(Platform::PropertyList::readFile((kFixtures / "phone-xml.plist").string(), size - 1));
}

TEST(PropertyList, RefusesHostileNesting) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The tags balance, so the refusal is about depth and not about broken text. A parser that
    // calls itself for each level could otherwise run out of stack.
    for (int i = 0; i < 2000; ++i) xml += "<array>";
    for (int i = 0; i < 2000; ++i) xml += "</array>";
    xml += "</plist>";
    const std::vector<uint8_t> data(xml.begin(), xml.end());
    EXPECT_FALSE(Platform::PropertyList::parse(data));  // no crash, no value
}

// Real Info.plist files in a home folder, read through the default reader.
TEST(DeviceBackups, ReadsInfoFromBackupFolders) {
    marrowfen::testing::TempTree home;
    const std::string base = Paths::join(home.path(), DeviceBackups::relativePath);
    const std::map<std::string, std::string> copies = {
        {"aaa", "phone-xml.plist"}, {"bbb", "tablet-binary.plist"}, {"ccc", "text-date.plist"},
        {"ddd", "array-top.plist"}, {"eee", "garbage.plist"},       {"fff", "converted-binary.plist"}};
    for (const auto& [id, fixture] : copies) {
        fs::create_directories(base + "/" + id);
        fs::copy_file(kFixtures / fixture, base + "/" + id + "/Info.plist");
    }
    fs::create_directories(base + "/ggg");  // no Info.plist at all

    // The sizes fall from "aaa" to "ggg", so the position in the result matches the letter: index
    // 0 is "aaa" and index 6 is "ggg". They have nothing to do with the small files on disk.
    const Snapshot snapshot = snapshotWith(
        home.path(), home.path(),
        {folder("aaa", 900'000'000), folder("bbb", 800'000'000), folder("ccc", 700'000'000),
         folder("ddd", 600'000'000), folder("eee", 500'000'000), folder("fff", 400'000'000),
         folder("ggg", 300'000'000), file("Manifest.db", 250'000'000)});
    const auto backups = DeviceBackups::find(snapshot, home.path());
    ASSERT_EQ(backups.size(), 7u);  // the file directly in the folder is not a backup

    const Date march = Date::fromUnix(1709294400.0);
    EXPECT_EQ(backups[0], (DeviceBackup{base + "/aaa", "Ada's Phone", "Phone 15", march, 900'000'000}));
    EXPECT_EQ(backups[1], (DeviceBackup{base + "/bbb", "Workshop Tablet", "Tablet Air",
                                        Date::fromUnix(1699173015.0), 800'000'000}));
    // Text instead of a date and a number instead of a product name: both absent.
    EXPECT_EQ(backups[2], (DeviceBackup{base + "/ccc", "Old Phone", std::nullopt, std::nullopt, 700'000'000}));
    for (size_t i : {3u, 4u, 6u}) {  // array at the top, garbage, missing file
        EXPECT_EQ(backups[i].name, "Unknown device") << backups[i].path;
        EXPECT_FALSE(backups[i].model);
        EXPECT_FALSE(backups[i].lastBackup);
        // A backup without a date is never called old, even when the present is put far in the
        // future and the limit is a single day.
        EXPECT_FALSE(backups[i].isOld(Date::fromUnix(4e9), 1));
    }
    EXPECT_EQ(backups[5].name, "Converted Pad");
    EXPECT_EQ(backups[5].lastBackup, Date::fromUnix(1641092645.0));  // 2022-01-02T03:04:05Z
}

TEST(DeviceBackups, FindsOnlyFolderNodesLargestFirstStable) {
    const std::string home = "/home/me";
    const Snapshot snapshot = snapshotWith(
        "/home/me", home,
        {folder("small", 100), folder("first", 500), file("loose", 9000), folder("second", 500), folder("big", 700)});
    std::vector<std::string> asked;
    // Stands in for the file reader and records each path it is asked for. An empty answer must
    // still leave the backup in the list.
    const auto backups = DeviceBackups::find(snapshot, home, [&](const std::string& path) {
        asked.push_back(path);
        return std::nullopt;
    });
    std::vector<std::string> names;
    for (const auto& b : backups) names.push_back(Paths::lastComponent(b.path));
    EXPECT_EQ(names, (std::vector<std::string>{"big", "first", "second", "small"}));
    // One question for each folder. "loose" is the largest entry, but as a file it is neither
    // listed nor asked about.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(backups[0].path, "/home/me/.local/share/MobileSync/Backup/big");
}

TEST(DeviceBackups, EmptyWithoutTheBackupFolderOrItsSubfolders) {
    // No ".local" exists in this tree, whereas the next snapshot has the whole chain down to
    // "Backup" with nothing inside. Both have to give an empty list.
    Snapshot bare(Date{}, 0, folder("/home/me", 0), 0, 0, 0, 20'000'000);
    EXPECT_TRUE(DeviceBackups::find(bare, "/home/me", [](const std::string&) { return std::nullopt; }).empty());
    const Snapshot empty = snapshotWith("/home/me", "/home/me", {});
    EXPECT_TRUE(DeviceBackups::find(empty, "/home/me", [](const std::string&) { return std::nullopt; }).empty());
}

TEST(DeviceBackups, IsOldOnlyStrictlyAfterTheDays) {
    const Date now = Date::fromUnix(2e9);
    // Exactly 90 days, or 7,776,000 seconds, is not yet old; one second more is.
    DeviceBackup b{"/p", "n", std::nullopt, now.adding(-90 * 86400.0), 1};
    EXPECT_FALSE(b.isOld(now, 90));
    b.lastBackup = now.adding(-90 * 86400.0 - 1);
    EXPECT_TRUE(b.isOld(now, 90));
    b.lastBackup.reset();
    EXPECT_FALSE(b.isOld(now, 0));
}

TEST(DeviceBackups, DisplayNameWhenDeviceNameIsNotText) {
    const Snapshot snapshot = snapshotWith("/home/me", "/home/me", {folder("x", 1)});
    const auto backups = DeviceBackups::find(snapshot, "/home/me", [](const std::string&) {
        DeviceBackups::Info info;
        // All three keys are present, two with the wrong type. A name that is not text falls
        // through to the display name, and a whole number is not taken for a date, however much it
        // looks like a time stamp.
        info["Device Name"] = Platform::PropertyValue{true};
        info["Display Name"] = Platform::PropertyValue{std::string("Shown")};
        info["Last Backup Date"] = Platform::PropertyValue{int64_t{700000000}};
        return std::optional(info);
    });
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].name, "Shown");
    EXPECT_FALSE(backups[0].lastBackup);
}
