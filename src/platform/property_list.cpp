#include "platform/property_list.h"

#include "platform/binary_property_list.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace marrowfen::Platform::PropertyList {

namespace {

// Deeper nesting than any real list has; refusing it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

std::optional<PropertyValue> convert(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PropertyValue{b != 0};
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return PropertyValue{static_cast<int64_t>(v)};
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return PropertyValue{static_cast<int64_t>(v)};
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PropertyValue{v};
    }
    case PLIST_STRING: {
        // Not plist_get_string_val: it asserts that the text holds no NUL, ending the process.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text || std::strlen(text) != length) return std::nullopt;
        return PropertyValue{std::string(text, static_cast<size_t>(length))};
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PropertyValue{PropertyDate{static_cast<double>(sec) + static_cast<double>(usec) / 1e6}};
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        std::unique_ptr<char, MallocFree> owned(raw);
        const auto* bytes = reinterpret_cast<const uint8_t*>(raw);
        return PropertyValue{raw ? PropertyData(bytes, bytes + length) : PropertyData{}};
    }
    case PLIST_ARRAY: {
        PropertyArray out;
        const uint32_t n = plist_array_get_size(node);
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            auto item = convert(plist_array_get_item(node, i), depth + 1);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return PropertyValue{std::move(out)};
    }
    case PLIST_DICT: {
        PropertyDictionary out;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        std::unique_ptr<void, MallocFree> ownedIter(iter);
        while (true) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            std::unique_ptr<char, MallocFree> ownedKey(key);
            if (!value) break;
            auto item = convert(value, depth + 1);
            if (!item) return std::nullopt;
            out.insert_or_assign(std::string(key ? key : ""), std::move(*item));
        }
        return PropertyValue{std::move(out)};
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<PropertyValue> parse(std::span<const uint8_t> data) {
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    // libplist asserts on some damaged lists (a text object holding a NUL, for one), which
    // would end the whole program: binary lists are checked whole first, and XML, which
    // cannot hold a NUL character, must hold no NUL byte.
    if (BinaryPropertyList::looksBinary(data)) {
        if (!BinaryPropertyList::isWellFormed(data, kMaxDepth)) return std::nullopt;
    } else if (std::memchr(data.data(), 0, data.size())) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()), &root);
    PlistHandle owned(root);
    return convert(root, 0);
}

std::optional<PropertyValue> readFile(const std::string& path, size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct FdClose {
        int fd;
        ~FdClose() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Only regular files: a FIFO or device at the path must not block or stream forever.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > maxBytes)
        return std::nullopt;
    std::vector<uint8_t> buffer(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank meanwhile: parse what is there
        done += static_cast<size_t>(n);
    }
    buffer.resize(done);
    return parse(buffer);
}

}  // namespace marrowfen::Platform::PropertyList
