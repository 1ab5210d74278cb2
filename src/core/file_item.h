#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/date.h"
#include "core/paths.h"

namespace marrowfen {

// A file in a list (largest files); identified by its path in the snapshot's own form.
struct FileItem {
    std::string path;
    int64_t size = 0;
    std::optional<Date> modified;

    const std::string& id() const { return path; }
    std::string name() const { return Paths::lastComponent(path); }

    friend bool operator==(const FileItem&, const FileItem&) = default;
};

}  // namespace marrowfen
