#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marrowfen::Platform {

// A property-list value (XML or binary list), read into plain values of our own.
struct PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;
using PropertyData = std::vector<uint8_t>;

// A property-list date: seconds since 2001-01-01 00:00:00 UTC, the list's own reference.
struct PropertyDate {
    double sinceReference = 0;
    friend bool operator==(const PropertyDate&, const PropertyDate&) = default;
};

struct PropertyValue {
    // Integers are kept as signed 64-bit values (two's complement of the stored bits).
    std::variant<bool, int64_t, double, std::string, PropertyDate, PropertyData, PropertyArray,
                 PropertyDictionary>
        value;

    // The value when it has that type, else null. Pointers live as long as this value.
    const std::string* string() const { return std::get_if<std::string>(&value); }
    const PropertyDate* date() const { return std::get_if<PropertyDate>(&value); }
    const PropertyDictionary* dictionary() const { return std::get_if<PropertyDictionary>(&value); }

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

namespace PropertyList {

// Files larger than this are not read at all.
inline constexpr size_t maxFileSize = 32 * 1024 * 1024;

// Parses XML or binary list data. Nothing when the data is not a property list.
std::optional<PropertyValue> parse(std::span<const uint8_t> data);

// Reads and parses a file. Nothing when it cannot be read, is larger than `maxBytes`
// (checked before reading) or is not a property list.
std::optional<PropertyValue> readFile(const std::string& path, size_t maxBytes = maxFileSize);

}  // namespace PropertyList

}  // namespace marrowfen::Platform
