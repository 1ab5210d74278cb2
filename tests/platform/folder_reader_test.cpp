/*
 * Builds small trees in a temporary folder, lists them through a FolderReader and holds the
 * entries against what the system says about the same files. A root is opened by path, a folder
 * below it by name relative to the open descriptor, and a negative descriptor means refusal.
 * Descriptors that opened are handed back to close once their listing is done.
 */
#include "platform/folder_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "support/temp_tree.h"

namespace marrowfen::Platform {
namespace {

// Zero and negative results both end the loop, so callers must check the size or look up a name to
// notice a read that stopped early. The key is an own copy of the name, which stays valid when the
// batch is refilled.
std::map<std::string, FolderEntry> readAll(FolderReader& reader, int fd) {
    std::map<std::string, FolderEntry> out;
    std::vector<FolderEntry> batch;
    while (reader.readBatch(fd, batch) > 0)
        for (const FolderEntry& e : batch) out[std::string(e.name)] = e;
    return out;
}

TEST(LinuxFolderReader, ListsEveryEntryWithItsOwnAttributes) {
    testing::TempTree tree;
    tree.file("data", 10'000);
    tree.mkdir("sub");
    tree.symlink(tree.at("sub"), "link");
    // A hard link gives the file a second name: it is the fourth entry of the root and lifts the
    // link count of "data" to 2.
    ASSERT_EQ(::link(tree.at("data").c_str(), tree.at("twin").c_str()), 0);
    for (int i = 0; i < 3000; ++i) std::ofstream(tree.at("sub/f" + std::to_string(i)));

    auto reader = makeFolderReader();
    const FolderReader::Opened root = reader->openRoot(tree.path().c_str());
    ASSERT_GE(root.fd, 0);
    const auto entries = readAll(*reader, root.fd);
    EXPECT_EQ(entries.size(), 4u);  // no "." or ".."
    struct stat st {};
    ASSERT_EQ(::lstat(tree.at("data").c_str(), &st), 0);
    const FolderEntry& data = entries.at("data");
    EXPECT_EQ(data.type, FolderEntry::Type::File);
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so 24 of
    // them make 12288 bytes.
    EXPECT_EQ(data.allocated, static_cast<int64_t>(st.st_blocks) * 512);
    EXPECT_EQ(data.linkCount, 2u);
    EXPECT_EQ(data.modifiedSeconds, st.st_mtim.tv_sec);
    EXPECT_EQ(entries.at("link").type, FolderEntry::Type::Symlink);
    EXPECT_EQ(entries.at("sub").type, FolderEntry::Type::Directory);
    EXPECT_TRUE(entries.at("sub").mount.sameMount(root.mount));

    const int sub = reader->openChild(root.fd, "sub");
    ASSERT_GE(sub, 0);
    EXPECT_EQ(readAll(*reader, sub).size(), 3000u);
    reader->close(sub);
    // The link leads to "sub", which opened just above, so the refusal comes from the link itself
    // and not from its target.
    EXPECT_LT(reader->openChild(root.fd, "link"), 0);  // never through a symbolic link
    EXPECT_LT(reader->openChild(root.fd, "data"), 0);
    EXPECT_LT(reader->openChild(root.fd, "gone"), 0);
    reader->close(root.fd);
}

TEST(LinuxFolderReader, OtherMountsAreTold) {
    // /proc is its own file system wherever this runs; its entry under "/" must say so.
    auto reader = makeFolderReader();
    const FolderReader::Opened root = reader->openRoot("/");
    ASSERT_GE(root.fd, 0);
    const auto entries = readAll(*reader, root.fd);
    reader->close(root.fd);
    ASSERT_TRUE(entries.contains("proc"));
    EXPECT_EQ(entries.at("proc").type, FolderEntry::Type::Directory);
    EXPECT_FALSE(entries.at("proc").mount.sameMount(root.mount));
}

TEST(LinuxFolderReader, RootMustBeAFolder) {
    testing::TempTree tree;
    tree.file("plain", 10);
    auto reader = makeFolderReader();
    EXPECT_LT(reader->openRoot(tree.at("plain").c_str()).fd, 0);
    EXPECT_LT(reader->openRoot(tree.at("missing").c_str()).fd, 0);
}

}  // namespace
}  // namespace marrowfen::Platform
