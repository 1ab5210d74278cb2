#include "core/disk_scanner.h"

#include "platform/folder_reader.h"

namespace marrowfen {

std::optional<DiskScanner::Result> DiskScanner::scan(const std::string& root, const Options& options) {
    auto reader = Platform::makeFolderReader();
    return scan(root, options, *reader);
}

std::optional<DiskScanner::Result> DiskScanner::scan(const std::string&, const Options&, Platform::FolderReader&) {
    return std::nullopt;
}

}  // namespace marrowfen
