#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Parsers for the output of outside tools. Pure functions on strings, safe on any thread;
// bad input gives nothing, zero or a shorter list, never an error.
namespace marrowfen::DevTools {

// One row of `docker system df --format {{json .}}`, identified by `type`.
struct DockerUsage {
    std::string type;  // as printed: "Images", "Containers", "Local Volumes", "Build Cache", ...
    int64_t count = 0;   // objects of that type
    int64_t active = 0;  // of them in use
    int64_t size = 0;         // bytes
    int64_t reclaimable = 0;  // bytes a prune could free

    const std::string& id() const { return type; }
    // Exactly "Local Volumes" (case-sensitive): volumes are pruned apart.
    bool isVolumes() const { return type == "Local Volumes"; }

    friend bool operator==(const DockerUsage&, const DockerUsage&) = default;
};

// One locally installed model of `ollama list`, identified by `name`.
struct OllamaModel {
    std::string name;      // with its tag, as printed; passed to the tool unchanged
    int64_t size = 0;      // bytes
    std::string modified;  // the tool's own text

    const std::string& id() const { return name; }
    friend bool operator==(const OllamaModel&, const OllamaModel&) = default;
};

// One record per JSON line that has the five string keys, in output order; other lines are skipped.
std::vector<DockerUsage> parseDockerDF(std::string_view output);

// The models of the table after its header line, largest first (stable on ties).
std::vector<OllamaModel> parseOllamaList(std::string_view output);

// "1.2GB (50%)" -> 1200000000, "512" -> 512, "3.1 MiB" -> 3250586. Nothing for an unknown
// unit, no number, or a value that is not finite or does not fit in 64 bits.
std::optional<int64_t> parseSize(std::string_view text);

// True when the error output says the tool's daemon cannot be reached (case-insensitive).
bool isConnectionError(std::string_view errorOutput);

}  // namespace marrowfen::DevTools
