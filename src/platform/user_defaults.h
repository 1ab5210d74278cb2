#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marrowfen::Platform {

struct UserDefaultsState;  // the values of one file and their lock

// The user's settings as a typed key-value store: one store is one JSON file
// "<folder>/<name>.json" (folder: $XDG_CONFIG_HOME/Marrowfen). Every set or
// remove reaches the disk at once through a temporary file and a rename, so a crash loses
// nothing. A value of another type than the one asked for reads as missing. A file that
// cannot be read or parsed reads as empty; it is never overwritten: the first write after
// such a load moves it aside to "<name>.json.unreadable" before the new file takes its place.
// Instances on one file share their state, so a write through one is seen by all.
// Thread-safe.
class UserDefaults {
public:
    using Value = std::variant<bool, int64_t, double, std::string, std::vector<std::string>>;

    // The file names of this program's store and of the former product's.
    static constexpr std::string_view standardFile = "settings";
    static constexpr std::string_view formerFile = "app.loftmere.Loftmere";

    UserDefaults(std::string folder, std::string name);

    std::optional<bool> boolean(std::string_view key) const;
    std::optional<int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;  // integers read as numbers too
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;
    bool contains(std::string_view key) const;

    // False when the value could not be written to disk (it is still kept in memory).
    bool set(std::string_view key, Value value);
    bool remove(std::string_view key);

    const std::string& filePath() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    std::shared_ptr<UserDefaultsState> state_;  // shared by every instance on path_, holds its own lock
};

}  // namespace marrowfen::Platform
