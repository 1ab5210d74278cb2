/*
 * Assembles binary property lists by hand and feeds them to PropertyList::parse, first sound ones,
 * then damaged ones. A small builder collects encoded objects, hands out their indexes for use as
 * references, and finally lays out header, objects, offset table and trailer. The damage cases
 * either build a bad structure with it or overwrite one byte of a good list. A container stores
 * the indexes of its children, so these are normally added before it.
 */
#include "platform/property_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_property_list.h"

using namespace marrowfen::Platform;
using namespace std::string_literals;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a binary list object by object; references are object indexes (one byte each).
class BinaryList {
public:
    // Returns the new object's index.
    size_t add(Bytes object) {
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }
    size_t ascii(const std::string& text) {
        // The low half of the marker byte holds the length, so this works for at most 14
        // characters; 15 would give 0x5F, which announces a separate length object. "Device Name"
        // has 11 characters and gives 0x5B.
        Bytes out = {static_cast<uint8_t>(0x50 | text.size())};
        out.insert(out.end(), text.begin(), text.end());
        return add(out);
    }
    size_t utf16(const std::u16string& text) {
        // The length counts 16-bit units, not bytes or characters, so a surrogate pair counts as
        // two. Each unit is written high byte first.
        Bytes out = {static_cast<uint8_t>(0x60 | text.size())};
        for (char16_t unit : text) {
            out.push_back(static_cast<uint8_t>(unit >> 8));
            out.push_back(static_cast<uint8_t>(unit & 0xFF));
        }
        return add(out);
    }
    size_t integer(uint8_t value) { return add({0x10, value}); }
    size_t array(const std::vector<size_t>& items) {
        Bytes out = {static_cast<uint8_t>(0xA0 | items.size())};
        for (size_t i : items) out.push_back(static_cast<uint8_t>(i));
        return add(out);
    }
    size_t dictionary(const std::vector<std::pair<size_t, size_t>>& pairs) {
        Bytes out = {static_cast<uint8_t>(0xD0 | pairs.size())};
        // All key references come before all value references: the pairs {0, 1} and {2, 3} are
        // written as 0, 2, 1, 3.
        for (const auto& p : pairs) out.push_back(static_cast<uint8_t>(p.first));
        for (const auto& p : pairs) out.push_back(static_cast<uint8_t>(p.second));
        return add(out);
    }
    // Fills an object slot made earlier (for references to objects added later).
    void replace(size_t index, Bytes object) { objects_[index] = std::move(object); }

    // Objects are written in index order, so entry n of the offset table belongs to index n.
    // Offsets take two bytes and indexes one, which limits a list to offsets below 65536 and fewer
    // than 256 objects.
    Bytes bytes(size_t top) const {
        Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<size_t> offsets;
        for (const Bytes& o : objects_) {
            offsets.push_back(out.size());
            out.insert(out.end(), o.begin(), o.end());
        }
        const size_t table = out.size();
        for (size_t offset : offsets) {
            out.push_back(static_cast<uint8_t>(offset >> 8));
            out.push_back(static_cast<uint8_t>(offset & 0xFF));
        }
        Bytes trailer(32, 0);
        trailer[6] = 2;  // offset size
        trailer[7] = 1;  // reference size
        // Object count, top index and table offset are eight-byte fields, high byte first. Only
        // their low bytes are set here; the rest stay zero from the initialisation.
        trailer[15] = static_cast<uint8_t>(objects_.size());
        trailer[23] = static_cast<uint8_t>(top);
        trailer[30] = static_cast<uint8_t>(table >> 8);
        trailer[31] = static_cast<uint8_t>(table & 0xFF);
        out.insert(out.end(), trailer.begin(), trailer.end());
        return out;
    }

private:
    std::vector<Bytes> objects_;
};

// {"Device Name": <value>}
Bytes deviceNameList(bool utf16, const std::u16string& value) {
    BinaryList list;
    const size_t key = list.ascii("Device Name");
    // The ASCII branch narrows each unit to one byte, so the value must be plain ASCII there.
    const size_t text = utf16 ? list.utf16(value) : list.ascii(std::string(value.begin(), value.end()));
    return list.bytes(list.dictionary({{key, text}}));
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(BinaryPropertyList, SoundListsParse) {
    const auto parsed = PropertyList::parse(deviceNameList(true, u"Ad\u00e9's \U0001F4F1"));
    ASSERT_TRUE(parsed && parsed->dictionary());
    EXPECT_EQ(*parsed->dictionary()->at("Device Name").string(), "Ad\u00e9's \U0001F4F1");

    BinaryList list;
    const size_t one = list.integer(1);
    const size_t shared = list.array({one, one});
    // The indexes are 0 for the integer, 1 for the shared array, 2 for "x" and 3 for the top.
    // Using one object twice is legitimate, so a guard against cycles must not reject it.
    const size_t top = list.array({shared, shared, list.ascii("x")});
    const auto nested = PropertyList::parse(list.bytes(top));
    ASSERT_TRUE(nested);
    EXPECT_EQ(std::get<PropertyArray>(nested->value).size(), 3u);
}

// Damaged or hostile lists give nothing and never end the program. The first rows ended it
// (libplist asserts on text that holds a NUL); the others are damage of every other kind.
TEST(BinaryPropertyList, DamagedListsGiveNothing) {
    // Layout of this list: magic at 0, key at 8, value at 20, dictionary at 26, offset table at
    // 29, trailer at 35, 67 bytes in all. The fixed positions patched below rely on it; position
    // 8, for example, is the key's marker byte.
    const Bytes sound = deviceNameList(false, u"Phone");
    const auto patched = [&](size_t at, uint8_t value) {
        Bytes out = sound;
        out[at] = value;
        return out;
    };
    const size_t trailer = sound.size() - 32;

    BinaryList keyNotText;
    const Bytes integerKey = keyNotText.bytes(keyNotText.dictionary({{keyNotText.integer(7), keyNotText.ascii("x")}}));

    BinaryList selfArray;
    selfArray.array({0});  // object 0 holds itself
    const Bytes cycle = selfArray.bytes(0);

    // 40 levels, each an array holding the next one twice: 2^40 values once expanded.
    BinaryList doubling;
    doubling.integer(0);
    // The integer took index 0, so level n sits at index n and refers to n - 1 twice. The file
    // stays tiny while the expanded tree doubles with each level.
    for (size_t level = 1; level <= 40; ++level) doubling.array({level - 1, level - 1});
    const Bytes expanding = doubling.bytes(40);

    BinaryList loneSurrogate;
    const Bytes surrogate =
        loneSurrogate.bytes(loneSurrogate.dictionary({{loneSurrogate.ascii("k"), loneSurrogate.utf16(u"a\xD800")}}));

    // Strings with a NUL are built with an explicit length or the s suffix; a plain literal would
    // end at the NUL and test nothing.
    const std::pair<const char*, Bytes> cases[] = {
        {"UTF-16 value holding a NUL", deviceNameList(true, std::u16string(u"Ada\0Phone", 9))},
        {"UTF-16 key holding a NUL", [] {
             BinaryList list;
             const size_t key = list.utf16(std::u16string(u"Dev\0ice", 7));
             return list.bytes(list.dictionary({{key, list.ascii("x")}}));
         }()},
        {"XML text holding a NUL",
         text("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key>"
              "<string>Ada\0Phone</string></dict></plist>"s)},
        {"ASCII value holding a NUL (would be cut short)", deviceNameList(false, std::u16string(u"Ada\0Phone", 9))},
        {"UTF-16 lone surrogate", surrogate},
        {"key that is not text", integerKey},
        {"array holding itself", cycle},
        {"shared objects expanding past any real list", expanding},
        {"reference past the last object", patched(trailer - 2 * 3 - 1, 9)},
        {"offset into the trailer", patched(trailer - 1, 0xF0)},
        {"offset table past the end", patched(sound.size() - 1, 0xFF)},
        {"top object past the last", patched(sound.size() - 9, 7)},
        {"no objects", patched(sound.size() - 17, 0)},
        {"offset size 0", patched(trailer + 6, 0)},
        {"reference size 9", patched(trailer + 7, 9)},
        {"unknown object type", patched(8, 0x70)},
        {"long text's length that is not an integer", patched(8, 0x5F)},
        {"text longer than the object area", [] {
             BinaryList list;
             // 0x5F says that an integer object with the length follows; 0x10 0xFF makes that 255,
             // though a single character is there.
             const size_t key = list.add({0x5F, 0x10, 0xFF, 'a'});
             return list.bytes(list.dictionary({{key, list.ascii("x")}}));
         }()},
        {"truncated", Bytes(sound.begin(), sound.end() - 1)},
        {"magic only", text("bplist00")},
    };
    for (const auto& [name, data] : cases) EXPECT_FALSE(PropertyList::parse(data)) << name;
    // The unpatched list must still parse, or the patched rows would fail for some other reason
    // than their damage.
    EXPECT_TRUE(PropertyList::parse(sound));
}
