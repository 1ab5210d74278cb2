/*
 * Checks the numbers and the name shown for a volume. VolumeStatus is tested with fixed values and
 * then on the real root. The naming functions get mount table text and a temporary folder of label
 * links, so their results do not depend on the disks of the machine: parseMountInfo turns text
 * into records, labelFor looks up one record's label, and nameFor falls back to other names when
 * there is none.
 */
#include "core/volume_status.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/volume_name.h"
#include "support/temp_tree.h"

namespace marrowfen {
namespace {

TEST(VolumeStatus, UsedAndFraction) {
    struct Row {
        const char* label;
        VolumeStatus status;
        int64_t used;
        double fraction;
    };
    // The status values are name, total and free. Used is total minus free but not below zero: 100
    // - 300 gives 0, not -200. A total of zero or less gives the fraction 0.0 instead of a
    // division.
    const Row rows[] = {
        {"ordinary", {"disk", 1000, 250}, 750, 0.75},
        {"no free space reported", {"disk", 1000, 0}, 1000, 1.0},
        {"total of zero", {"disk", 0, 0}, 0, 0.0},
        {"free above total", {"disk", 100, 300}, 0, 0.0},
        {"negative total", {"disk", -5, 0}, 0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.status.used(), row.used);
        EXPECT_DOUBLE_EQ(row.status.usedFraction(), row.fraction);
    }
}

TEST(VolumeStatus, CurrentReadsTheRootVolume) {
    const auto status = VolumeStatus::current("/");
    ASSERT_TRUE(status);
    EXPECT_GT(status->total, 0);
    EXPECT_GE(status->free, 0);
    EXPECT_LE(status->free, status->total);
    EXPECT_FALSE(status->name.empty());
    EXPECT_EQ(VolumeStatus::current("/")->name, status->name);  // free space moves as other tests write
    EXPECT_FALSE(VolumeStatus::current("/no/such/place"));
}

TEST(VolumeName, MountInfoLinesWithEscapesAndOptionalFields) {
    // The lines carry one, two and no optional fields before the "-", so the source cannot be read
    // at a fixed position. An escape takes exactly three octal digits: \0401 is a space followed
    // by "1".
    const auto mounts = Platform::parseMountInfo(
        "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "35 22 0:31 / /media/My\\040Disk rw master:2 shared:3 - vfat /dev/sdb\\0401 rw\n"
        "garbage line\n"
        "36 22 0:32 / /run rw - tmpfs tmpfs rw");
    // The garbage line is dropped without ending the parse, and the last line counts although no
    // newline follows it.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].id, 22u);
    EXPECT_EQ(mounts[0].device, makedev(254, 0));
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].source, "/dev/vda");
    EXPECT_EQ(mounts[1].mountPoint, "/media/My Disk");
    EXPECT_EQ(mounts[1].source, "/dev/sdb 1");
    EXPECT_EQ(mounts[2].source, "tmpfs");
}

TEST(VolumeName, LabelsAreFoundBySourceAndDecoded) {
    testing::TempTree tree;
    tree.text("dev/sda1", "");
    tree.text("dev/sda2", "");
    tree.mkdir("by-label");
    // The link name uses hexadecimal escapes, unlike the octal ones in the mount table. The target
    // is relative to by-label.
    tree.symlink("../dev/sda1", "by-label/Photos\\x20and\\x20Films");
    tree.symlink("../dev/sda2", "by-label/Other");
    Platform::MountRecord mount;
    mount.source = tree.at("dev/sda1");
    mount.mountPoint = "/media/photos";
    EXPECT_EQ(Platform::labelFor(mount, tree.at("by-label")), "Photos and Films");
    // No link leads to sda3, so the lookup gives no label rather than another disk's.
    mount.source = tree.at("dev/sda3");
    EXPECT_FALSE(Platform::labelFor(mount, tree.at("by-label")));
    mount.source = "tmpfs";
    EXPECT_FALSE(Platform::labelFor(mount, tree.at("by-label")));
    EXPECT_FALSE(Platform::labelFor(mount, tree.at("no-such-folder")));
}

// The warning says "Only 78 GB left on this computer.", never "... left on /.".
TEST(VolumeName, UnlabelledRootIsThisComputer) {
    testing::TempTree tree;
    tree.text("dev/sda1", "");
    tree.text("dev/sdb1", "");
    tree.mkdir("by-label");
    tree.symlink("../dev/sdb1", "by-label/Backup\\x20Disk");
    // The first two lines share device 254:0 and the source, as a root and its subvolume do. The
    // last has neither a label nor the root's device.
    const auto mounts = Platform::parseMountInfo(
        "22 1 254:0 / / rw - ext4 " + tree.at("dev/sda1") + " rw\n"
        "30 22 254:0 /@home /home rw - btrfs " + tree.at("dev/sda1") + " rw\n"
        "35 22 8:17 / /media/backup rw - ext4 " + tree.at("dev/sdb1") + " rw\n"
        "36 22 0:32 / /data rw - xfs /dev/sdc1 rw\n");
    ASSERT_EQ(mounts.size(), 4u);
    const std::string labels = tree.at("by-label");
    EXPECT_EQ(Platform::nameFor(mounts[0], mounts, labels), "this computer");
    EXPECT_EQ(Platform::nameFor(mounts[1], mounts, labels), "this computer");  // a subvolume of the root
    EXPECT_EQ(Platform::nameFor(mounts[2], mounts, labels), "Backup Disk");
    // With no label and another device than the root, the mount point itself is the name.
    EXPECT_EQ(Platform::nameFor(mounts[3], mounts, labels), "/data");
    // A label wins over "this computer". The link is added after the earlier calls, so the folder
    // has to be read again for this one.
    tree.symlink("../dev/sda1", "by-label/System");
    EXPECT_EQ(Platform::nameFor(mounts[0], mounts, labels), "System");
}

}  // namespace
}  // namespace marrowfen
