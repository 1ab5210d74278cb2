/*
 * Keeps the settings of each file as a JSON object in memory and rewrites the whole file to save a
 * change. The constructor looks its path up in a process-wide registry, so instances alive
 * together on one path work on one state, which the first of them loads. Getters answer from
 * memory under the state's mutex. set and remove change the object and call persist while still
 * holding that mutex, so saves follow the order of the changes.
 */
#include "platform/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace marrowfen::Platform {

using json = nlohmann::json;

struct UserDefaultsState {
    std::mutex mutex;
    json values = json::object();
    // The file existed but could not be read or parsed: it must be kept aside before any write.
    bool unreadable = false;
    // False after a failed write, so the next change retries even when nothing else changed.
    bool onDisk = true;
};

namespace {

// Reads the whole file. nullopt with errno set on failure.
std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, and load needs the error of the read.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// Runs before the state enters the registry, so it takes no lock on the state.
void load(UserDefaultsState& state, const std::string& path) {
    errno = 0;
    const auto text = readFile(path);
    if (!text) {
        // A missing file is a new store; another error, such as EACCES, may hide settings that the
        // next save must not replace.
        state.unreadable = errno != ENOENT;
        return;
    }
    json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // Valid JSON such as [1, 2] is refused too, because keys are looked up in an object. An empty
    // file doesn't parse and ends here as well.
    if (parsed.is_discarded() || !parsed.is_object()) {
        state.unreadable = true;
        return;
    }
    state.values = std::move(parsed);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    // Starting at 1 skips the leading slash: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i != folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // mkdir gives EEXIST for a plain file of that name too, hence this check.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAtomically(const std::string& folder, const std::string& path, const std::string& data) {
    return makeFolders(folder) && replaceFile(path, data) == 0;
}

json toJson(const UserDefaults::Value& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<UserDefaultsState>>& registry() {
    static std::map<std::string, std::weak_ptr<UserDefaultsState>> map;
    return map;
}

}  // namespace

UserDefaults::UserDefaults(std::string folder, std::string name)
    : folder_(std::move(folder)), path_(joinPath(folder_, name + ".json")) {
    std::lock_guard lock(registryMutex);
    auto& slot = registry()[path_];
    // Null for a new path and for one whose instances have all gone; both load the file afresh.
    // The registry itself keeps no state alive.
    state_ = slot.lock();
    if (!state_) {
        state_ = std::make_shared<UserDefaultsState>();
        load(*state_, path_);
        slot = state_;
    }
    // Drop entries whose instances are all gone.
    for (auto it = registry().begin(); it != registry().end();) {
        if (it->second.expired()) it = registry().erase(it);
        else ++it;
    }
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<int64_t> UserDefaults::integer(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->values.find(key);
    if (it == state_->values.end()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, but set stores an int64_t as signed, so
    // a 5 takes this branch once set and the next one once loaded. 9223372036854775808, one past
    // INT64_MAX, reads as missing, as does the float 3.0.
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<int64_t>();
    if (it->is_number_unsigned()) {
        const auto u = it->get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(u);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::stringList(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(it->size());
    for (const auto& item : *it) {
        // One item of another type makes the whole list missing, not shorter.
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    return state_->values.contains(key);
}

namespace {

// The caller holds state.mutex.
bool persist(UserDefaultsState& state, const std::string& folder, const std::string& path) {
    if (state.unreadable) {
        // Keep what we could not read rather than replace it with our few keys.
        const std::string aside = path + ".unreadable";
        // ENOENT means the file has gone since the load, with nothing left to keep. After another
        // failure the flag stays set, so the next save tries the move again.
        if (::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
            state.onDisk = false;
            return false;
        }
        // Cleared so that later saves don't move our own new file aside.
        state.unreadable = false;
    }
    // Invalid UTF-8 in a string becomes U+FFFD instead of failing the whole save.
    const std::string text = state.values.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    state.onDisk = writeAtomically(folder, path, text);
    return state.onDisk;
}

}  // namespace

bool UserDefaults::set(std::string_view key, Value value) {
    std::lock_guard lock(state_->mutex);
    state_->values[std::string(key)] = toJson(value);
    return persist(*state_, folder_, path_);
}

bool UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(state_->mutex);
    const bool removed = state_->values.erase(std::string(key)) > 0;
    // Removing an absent key writes nothing, unless the last save failed: then the whole object is
    // written again.
    if (!removed && state_->onDisk) return true;
    return persist(*state_, folder_, path_);
}

}  // namespace marrowfen::Platform
