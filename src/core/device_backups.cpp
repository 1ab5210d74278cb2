/*
 * Lists the device backups a snapshot knows about, taking sizes from its nodes and labels from
 * each folder's Info.plist on disk. folder() settles the place, find() goes through that node's
 * direct children, and the shorter find() passes readInfo as the reader. A folder with no readable
 * list still appears under a placeholder name.
 */
#include "core/device_backups.h"

#include <algorithm>

#include "core/home_place.h"
#include "core/paths.h"

namespace marrowfen {

bool DeviceBackup::isOld(Date now, double afterDays) const {
    // With afterDays at 30 the limit is 2,592,000 seconds, and a backup exactly that old still
    // gives false.
    return lastBackup && now.since(*lastBackup) > afterDays * 86400.0;
}

namespace DeviceBackups {

namespace {

// The pointer may lead into `info`, so callers copy the text while the dictionary is alive.
const std::string* stringValue(const Info& info, std::string_view key) {
    const auto it = info.find(key);
    return it == info.end() ? nullptr : it->second.string();
}

}  // namespace

std::optional<Info> readInfo(const std::string& folder) {
    auto value = Platform::PropertyList::readFile(Paths::join(folder, "Info.plist"));
    if (!value) return std::nullopt;
    if (auto* dictionary = std::get_if<Platform::PropertyDictionary>(&value->value)) return std::move(*dictionary);
    return std::nullopt;
}

std::string folder(const Snapshot& snapshot, std::string_view home) {
    return detail::homePlace(snapshot, home, relativePath);
}

std::vector<DeviceBackup> find(const Snapshot& snapshot, std::string_view home) {
    return find(snapshot, home, readInfo);
}

std::vector<DeviceBackup> find(const Snapshot& snapshot, std::string_view home, const InfoReader& read) {
    const std::string root = folder(snapshot, home);
    const Node* node = snapshot.node(root);
    if (!node) return {};

    std::vector<DeviceBackup> backups;
    for (const Node& child : node->children) {
        if (!child.isDirectory) continue;
        DeviceBackup backup;
        backup.path = Paths::join(root, child.name);
        // Calling an empty std::function would throw, so a missing reader counts as an empty
        // dictionary.
        const Info info = (read ? read(backup.path) : std::nullopt).value_or(Info{});
        if (const auto* name = stringValue(info, "Device Name"))
            backup.name = *name;
        else if (const auto* display = stringValue(info, "Display Name"))
            backup.name = *display;
        else
            backup.name = "Unknown device";
        if (const auto* model = stringValue(info, "Product Name")) backup.model = *model;
        if (const auto it = info.find(std::string_view("Last Backup Date")); it != info.end()) {
            // Otherwise lastBackup stays unset, and isOld() is then false for every limit.
            if (const auto* date = it->second.date()) backup.lastBackup = Date::fromReference(date->sinceReference);
        }
        backup.size = child.size;
        backups.push_back(std::move(backup));
    }
    // Backups of equal size keep the order of the node's children.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const DeviceBackup& a, const DeviceBackup& b) { return a.size > b.size; });
    return backups;
}

}  // namespace DeviceBackups

}  // namespace marrowfen
