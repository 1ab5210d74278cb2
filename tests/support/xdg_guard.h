#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing {

// Clears XDG_DATA_HOME and XDG_CACHE_HOME for a test (they change where home-relative
// places map to) and puts the caller's values back afterwards.
class XdgGuard {
public:
    XdgGuard() : data_(read("XDG_DATA_HOME")), cache_(read("XDG_CACHE_HOME")) {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
    }
    ~XdgGuard() {
        restore("XDG_DATA_HOME", data_);
        restore("XDG_CACHE_HOME", cache_);
    }
    XdgGuard(const XdgGuard&) = delete;
    XdgGuard& operator=(const XdgGuard&) = delete;

    static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

private:
    static std::optional<std::string> read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> data_;
    std::optional<std::string> cache_;
};

}  // namespace testing
