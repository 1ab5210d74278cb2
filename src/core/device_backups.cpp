#include "core/device_backups.h"

namespace marrowfen {

bool DeviceBackup::isOld(Date, double) const { return false; }

namespace DeviceBackups {

std::optional<Info> readInfo(const std::string&) { return std::nullopt; }

std::vector<DeviceBackup> find(const Snapshot& snapshot, std::string_view home) {
    return find(snapshot, home, readInfo);
}

std::vector<DeviceBackup> find(const Snapshot&, std::string_view, const InfoReader&) { return {}; }

}  // namespace DeviceBackups

}  // namespace marrowfen

size_t std::hash<marrowfen::DeviceBackup>::operator()(const marrowfen::DeviceBackup& backup) const noexcept {
    return std::hash<std::string>{}(backup.path);
}
