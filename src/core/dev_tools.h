#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/snapshot.h"

namespace marrowfen {

// One entry of the developer-cache catalogue, identified by `id` (also the clean-up's
// running identifier in the app).
struct CleanupTarget {
    // Run `tool` (looked up on the process runner's search path) with `arguments`; never a shell.
    struct Command {
        std::string tool;
        std::vector<std::string> arguments;
        friend bool operator==(const Command&, const Command&) = default;
    };
    // Delete everything inside the folder, keeping the folder itself.
    struct DeleteContents {
        friend bool operator==(const DeleteContents&, const DeleteContents&) = default;
    };
    using Action = std::variant<Command, DeleteContents>;

    std::string id;
    std::string title;
    std::string advice;  // shown when there is no command
    std::string symbol;
    std::string path;    // relative to the home folder, in its freedesktop place
    Action action;

    // The tool and its arguments joined with single spaces; nothing for DeleteContents.
    std::optional<std::string> commandLine() const;

    friend bool operator==(const CleanupTarget&, const CleanupTarget&) = default;
};

namespace DevTools {

// A catalogue entry present in a snapshot, identified by target.id.
struct FoundCleanup {
    CleanupTarget target;
    std::string path;  // absolute folder
    int64_t size = 0;

    const std::string& id() const { return target.id; }
    friend bool operator==(const FoundCleanup&, const FoundCleanup&) = default;
};

// One folder of the Hugging Face cache, identified by its path.
struct HuggingFaceItem {
    std::string repo;  // "owner/name" for a hub repository, else the folder name ("hub/" + name inside hub)
    std::string kind;  // "Model", "Dataset", "Space" or "Cache folder"
    std::string path;  // absolute folder
    int64_t size = 0;

    const std::string& id() const { return path; }
    // Last non-empty piece of `repo`, or `repo` itself when it has none.
    std::string name() const;
    // Everything before the last non-empty piece; nothing when `repo` holds no "/".
    std::optional<std::string> owner() const;

    friend bool operator==(const HuggingFaceItem&, const HuggingFaceItem&) = default;
};

// What a hub folder name ("models--owner--name") says.
struct HuggingFaceFolder {
    std::string repo;
    std::string kind;
    friend bool operator==(const HuggingFaceFolder&, const HuggingFaceFolder&) = default;
};

// The catalogue, 14 entries in a fixed order. Built once; safe from any thread.
const std::vector<CleanupTarget>& cleanups();

// Catalogue entries whose folder is a node of `in` of at least `minimum` bytes, largest first
// (stable: catalogue order on ties). Paths follow XDG_DATA_HOME and XDG_CACHE_HOME inside the
// home, and of two entries that land on one folder only the earlier is offered. Reads only the snapshot.
std::vector<FoundCleanup> cleanups(const Snapshot& in, std::string_view home, int64_t minimum);

// The folders of the Hugging Face cache (~/.cache/huggingface), largest first; empty when the
// snapshot has no node there. No size minimum.
std::vector<HuggingFaceItem> huggingFace(const Snapshot& in, std::string_view home);

// "models--owner--name" -> {"owner/name", "Model"}; nothing for a name it does not recognise.
std::optional<HuggingFaceFolder> parseHuggingFaceFolder(std::string_view name);

}  // namespace DevTools
}  // namespace marrowfen
