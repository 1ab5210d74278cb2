// Feeds arbitrary bytes to the property-list reader: whatever they hold, it must return
// (a value or nothing) and never end the process, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)marrowfen::Platform::PropertyList::parse(std::span<const uint8_t>(data, size));
    return 0;
}
