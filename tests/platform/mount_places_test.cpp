/*
 * Checks which folders may receive mounts later, from a made-up fstab, and then asks about the
 * mounts of the running system. The three fixed folders come first, followed by fstab places in
 * file order.
 */
#include "platform/mount_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

using namespace marrowfen;

// The root, the swap line with "none" and the relative mount point are left out. The octal escape
// \040 turns into a space, and "/data/" loses its closing slash.
TEST(MountPlaces, FstabPlacesAndRemovableMediaFolders) {
    marrowfen::testing::TempTree tree;
    tree.text("fstab",
              "# <file system> <mount point> <type> <options> <dump> <pass>\n"
              "UUID=1234 / ext4 errors=remount-ro 0 1\n"
              "UUID=5678 none swap sw 0 0\n"
              "\n"
              "//nas/share /mnt/nas\\040share cifs noauto 0 0\n"
              "  LABEL=data   /data/   ext4 nofail 0 2\n"
              "tmpfs relative tmpfs defaults 0 0\n");
    EXPECT_EQ(Platform::onDemandMountPlaces(tree.at("fstab")),
              (std::vector<std::string>{"/media", "/run/media", "/mnt", "/mnt/nas share", "/data"}));
    EXPECT_EQ(Platform::onDemandMountPlaces(tree.at("missing")),
              (std::vector<std::string>{"/media", "/run/media", "/mnt"}));
}

TEST(MountPlaces, MountPointsOfThisSystem) {
    EXPECT_TRUE(Platform::isMountPoint("/"));
    EXPECT_EQ(Platform::mountPointHolding("/"), "/");
    marrowfen::testing::TempTree tree;
    tree.mkdir("plain");
    EXPECT_FALSE(Platform::isMountPoint(tree.at("plain")));
    EXPECT_FALSE(Platform::mountPointHolding(tree.at("absent")));
}
