#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/snapshot.h"
#include "platform/property_list.h"

namespace marrowfen {

// One device backup folder found in a snapshot; identified by `path`.
struct DeviceBackup {
    std::string path;                  // snapshot's own form
    std::string name;                  // "Unknown device" when the list names none
    std::optional<std::string> model;  // "Product Name"
    std::optional<Date> lastBackup;    // "Last Backup Date", only when stored as a date
    int64_t size = 0;

    // True only when lastBackup is known and lies strictly more than `afterDays` before `now`.
    bool isOld(Date now, double afterDays) const;

    friend bool operator==(const DeviceBackup&, const DeviceBackup&) = default;
};

namespace DeviceBackups {

// The backups' folder relative to the home folder, in the user's data folder.
inline constexpr std::string_view relativePath = ".local/share/MobileSync/Backup";

// The backups' folder in the snapshot's own form: the one place both find() and the
// suggestions' backups row look at.
std::string folder(const Snapshot& snapshot, std::string_view home);

using Info = Platform::PropertyDictionary;
// Reads the information list of one backup folder; nothing when there is none to read.
using InfoReader = std::function<std::optional<Info>(const std::string& folder)>;

// The top-level dictionary of "<folder>/Info.plist" (XML or binary). Nothing when the file
// cannot be read, is too large, is not a property list or has no dictionary at the top.
std::optional<Info> readInfo(const std::string& folder);

// Every folder below the backups' folder that is a node of the snapshot, largest first
// (stable). Reads Info.plist
// through `readInfo` only; safe on any thread.
std::vector<DeviceBackup> find(const Snapshot& snapshot, std::string_view home);
std::vector<DeviceBackup> find(const Snapshot& snapshot, std::string_view home, const InfoReader& readInfo);

}  // namespace DeviceBackups

}  // namespace marrowfen
