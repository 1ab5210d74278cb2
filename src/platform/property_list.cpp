#include "platform/property_list.h"

namespace marrowfen::Platform::PropertyList {

std::optional<PropertyValue> parse(std::span<const uint8_t>) { return std::nullopt; }

std::optional<PropertyValue> readFile(const std::string&, size_t) { return std::nullopt; }

}  // namespace marrowfen::Platform::PropertyList
