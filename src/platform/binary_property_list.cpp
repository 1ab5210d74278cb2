/*
 * Checks a binary property list in place, without building any values from it. A Checker first
 * reads the trailer at the end of the data, which gives the widths, the object count and the place
 * of the offset table, and then walks the object graph recursively from the top object. Each
 * object is found through the offset table and remembered once checked, so shared objects are
 * walked once but still counted at each use. Any unsound object ends the whole walk, since each
 * level passes the failure up. The bounds set while reading the trailer are what make the later
 * table reads valid.
 */
#include "platform/binary_property_list.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace marrowfen::Platform::BinaryPropertyList {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr size_t kTrailerSize = 32;

enum class Visit : uint8_t { inProgress, done };

class Checker {
public:
    Checker(std::span<const uint8_t> data, int maxDepth, uint64_t maxNodes)
        : data_(data), maxDepth_(maxDepth), maxNodes_(maxNodes) {}

    bool run() {
        // The smallest input is 41 bytes: 8 of magic, one object byte and 32 of trailer. Without
        // this check the subtraction below could wrap.
        if (data_.size() < kMagic.size() + 1 + kTrailerSize || !looksBinary(data_)) return false;
        const size_t trailer = data_.size() - kTrailerSize;
        offsetSize_ = data_[trailer + 6];
        refSize_ = data_[trailer + 7];
        count_ = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t table = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        // Dividing instead of multiplying count_ by the entry size avoids overflow. With the
        // trailer at 100, the table at 90 and 2-byte entries, at most 5 objects fit.
        if (count_ < 1 || count_ > trailer || top >= count_) return false;
        // Objects lie between the magic and the offset table; the table ends at the trailer.
        if (table <= kMagic.size() || table > trailer || count_ > (trailer - table) / offsetSize_) return false;
        objectsEnd_ = static_cast<size_t>(table);
        table_ = static_cast<size_t>(table);
        return visit(top, 0).has_value();
    }

private:
    // Does no bounds check: callers first make sure that `width` bytes lie at `at`, and a width of
    // at most 8 keeps the value within 64 bits.
    uint64_t bigEndian(size_t at, size_t width) const {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) value = (value << 8) | data_[at + i];
        return value;
    }

    // The count that follows a marker: its low four bits, or (0xF) an integer object after it.
    // Sets `body` to where the object's contents begin.
    std::optional<uint64_t> length(size_t at, uint8_t info, size_t& body) const {
        // For example, the bytes 5F 10 14 are a text whose count is in a one-byte integer: the
        // width is 1, the count 20, and the body starts at `at` + 3.
        if (info != 0xF) {
            body = at + 1;
            return info;
        }
        if (at + 2 > objectsEnd_) return std::nullopt;
        const uint8_t marker = data_[at + 1];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return std::nullopt;
        const size_t width = size_t{1} << (marker & 0xF);
        if (at + 2 + width > objectsEnd_) return std::nullopt;
        body = at + 2 + width;
        const uint64_t n = bigEndian(at + 2, width);
        // This limit also keeps the callers' products, up to n * 2 * 8 for dictionary references,
        // from overflowing.
        if (n > objectsEnd_) return std::nullopt;  // longer than the whole object area
        return n;
    }

    // Compares with the space left rather than adding, so a huge `bytes` cannot wrap round and
    // seem to fit.
    bool fits(size_t body, uint64_t bytes) const { return body <= objectsEnd_ && bytes <= objectsEnd_ - body; }

    // Needs an even number of bytes, which the caller ensures by passing twice the unit count. A
    // high surrogate must be followed by a low one: D83D DE00 passes, D83D 0041 does not.
    static bool utf16Sound(std::span<const uint8_t> text) {
        for (size_t i = 0; i < text.size(); i += 2) {
            const uint16_t unit = static_cast<uint16_t>((text[i] << 8) | text[i + 1]);
            if (unit == 0) return false;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate alone
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 3 >= text.size()) return false;
                const uint16_t low = static_cast<uint16_t>((text[i + 2] << 8) | text[i + 3]);
                if (low < 0xDC00 || low > 0xDFFF) return false;
                // Skips the low half of the pair; the loop's own step skips the high half.
                i += 2;
            }
        }
        return true;
    }

    // The number of values in the object's tree (shared objects counted at every use), or
    // nothing when it is not sound.
    std::optional<uint64_t> visit(uint64_t index, int depth) {
        // The top object is at depth 0. The limit also bounds how deep this function recurses on
        // the stack.
        if (depth > maxDepth_) return std::nullopt;
        if (const auto seen = state_.find(index); seen != state_.end()) {
            if (seen->second == Visit::inProgress) return std::nullopt;  // it contains itself
            return nodes_.at(index);
        }
        // `index` must be below count_, or this reads past the table; run() checks that for the
        // top object and the loop over references for each child.
        const uint64_t offset = bigEndian(table_ + static_cast<size_t>(index) * offsetSize_, offsetSize_);
        if (offset < kMagic.size() || offset >= objectsEnd_) return std::nullopt;
        const size_t at = static_cast<size_t>(offset);
        const uint8_t type = data_[at] >> 4;
        const uint8_t info = data_[at] & 0xF;
        // Marked before the children are visited, so a reference back to this object is recognised
        // as a cycle. After a failure the mark stays, which does no harm because the whole check
        // then fails.
        state_[index] = Visit::inProgress;

        uint64_t total = 1;
        size_t body = at + 1;
        switch (type) {
        case 0x0:  // false, true; null and fill are not values
            if (info != 0x8 && info != 0x9) return std::nullopt;
            break;
        case 0x1:  // integer of 1, 2, 4, 8 or 16 bytes
            if (info > 4 || !fits(body, uint64_t{1} << info)) return std::nullopt;
            break;
        case 0x2:  // real of 4 or 8 bytes
            if ((info != 2 && info != 3) || !fits(body, uint64_t{1} << info)) return std::nullopt;
            break;
        case 0x3:  // date: an 8-byte real
            if (info != 3 || !fits(body, 8)) return std::nullopt;
            break;
        case 0x4: {  // data
            const auto n = length(at, info, body);
            if (!n || !fits(body, *n)) return std::nullopt;
            break;
        }
        case 0x5: {  // ASCII text
            const auto n = length(at, info, body);
            if (!n || !fits(body, *n)) return std::nullopt;
            for (size_t i = 0; i < *n; ++i)
                if (data_[body + i] == 0 || data_[body + i] >= 0x80) return std::nullopt;
            break;
        }
        case 0x6: {  // UTF-16 text, big-endian
            const auto n = length(at, info, body);
            if (!n || !fits(body, *n * 2) || !utf16Sound(data_.subspan(body, static_cast<size_t>(*n * 2))))
                return std::nullopt;
            break;
        }
        case 0x8:  // UID of 1 to 8 bytes
            // The low bits hold the length less one, so 0x80 is followed by one byte and 0x87 by
            // eight.
            if (info > 7 || !fits(body, info + 1u)) return std::nullopt;
            break;
        case 0xA:    // array: references
        case 0xD: {  // dictionary: key references, then value references
            const auto n = length(at, info, body);
            const uint64_t refs = n ? *n * (type == 0xD ? 2 : 1) : 0;
            if (!n || !fits(body, refs * refSize_)) return std::nullopt;
            for (uint64_t i = 0; i < refs; ++i) {
                const uint64_t child = bigEndian(body + static_cast<size_t>(i) * refSize_, refSize_);
                if (child >= count_) return std::nullopt;
                const auto below = visit(child, depth + 1);
                if (!below) return std::nullopt;
                // A dictionary of 3 pairs has 6 references: 0 to 2 are keys, 3 to 5 values. The
                // child is visited first because isText reads its marker without checking the
                // offset.
                if (type == 0xD && i < *n && !isText(child)) return std::nullopt;  // keys are text
                // If A refers twice to B and B twice to the leaf C, C counts 1, B 3 and A 7,
                // though each is walked once. Testing the limit after each addition stops such
                // doubling early.
                total += *below;
                if (total > maxNodes_) return std::nullopt;
            }
            break;
        }
        default:
            return std::nullopt;
        }
        state_[index] = Visit::done;
        // Stored together with the done mark, as the lookup at the start expects a count for every
        // finished object.
        nodes_[index] = total;
        return total;
    }

    // Called on a visited (so sound) object.
    bool isText(uint64_t index) const {
        const uint64_t offset = bigEndian(table_ + static_cast<size_t>(index) * offsetSize_, offsetSize_);
        const uint8_t type = data_[static_cast<size_t>(offset)] >> 4;
        return type == 0x5 || type == 0x6;
    }

    std::span<const uint8_t> data_;
    int maxDepth_;
    uint64_t maxNodes_;
    uint8_t offsetSize_ = 0;
    uint8_t refSize_ = 0;
    uint64_t count_ = 0;
    // The end, exclusive, of the area objects may occupy. It equals table_, since the offset table
    // starts where the objects stop.
    size_t objectsEnd_ = 0;
    size_t table_ = 0;
    std::unordered_map<uint64_t, Visit> state_;
    std::unordered_map<uint64_t, uint64_t> nodes_;
};

}  // namespace

bool looksBinary(std::span<const uint8_t> data) {
    return data.size() >= kMagic.size() && std::memcmp(data.data(), kMagic.data(), kMagic.size()) == 0;
}

bool isWellFormed(std::span<const uint8_t> data, int maxDepth, uint64_t maxNodes) {
    // A Checker serves one run only, because its maps hold the results for this data.
    return Checker(data, maxDepth, maxNodes).run();
}

}  // namespace marrowfen::Platform::BinaryPropertyList
