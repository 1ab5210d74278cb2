#include "core/snapshot_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/utf8.h"

namespace marrowfen::SnapshotCodec {

namespace {

using json = nlohmann::json;

// ---------- writing ----------

class Writer {
public:
    std::string out;

    // Appends without escaping, so it is for fixed JSON syntax; text taken from a snapshot goes
    // through string().
    void raw(std::string_view s) { out.append(s); }

    void integer(int64_t v) {
        // The longest int64_t, "-9223372036854775808", takes 20 characters. to_chars writes no
        // terminator, so the length comes from r.ptr.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    void unsignedInteger(uint64_t v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    // Shortest text that reads back to the same double. JSON has no NaN or infinity; a
    // document with them could never be read again, so they are written as 0.
    void number(double v) {
        if (!std::isfinite(v)) v = 0;
        // The shortest round-trip form of a double takes at most 24 characters, as in
        // "-2.2250738585072014e-308".
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }

    void string(std::string_view s) {
        out.push_back('"');
        size_t i = 0;
        while (i < s.size()) {
            // Unsigned, because where char is signed a byte from 0x80 up would be negative and
            // pass the c < 0x20 test as a control character.
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
                ++i;
            } else if (c < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                switch (c) {
                    case '\n': out.append("\\n"); break;
                    case '\t': out.append("\\t"); break;
                    case '\r': out.append("\\r"); break;
                    case '\b': out.append("\\b"); break;
                    case '\f': out.append("\\f"); break;
                    default:
                        out.append("\\u00");
                        out.push_back(hex[c >> 4]);
                        out.push_back(hex[c & 0xf]);
                }
                ++i;
            } else if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++i;
            } else {
                // A valid sequence is copied whole. With n == 0 just one byte is replaced and
                // skipped, so a valid character right after a bad byte survives.
                const size_t n = Platform::Utf8::validLength(s, i);
                if (n == 0) {
                    out.append("\xEF\xBF\xBD");  // keeps the document valid JSON
                    ++i;
                } else {
                    out.append(s.substr(i, n));
                    i += n;
                }
            }
        }
        out.push_back('"');
    }

};

void writeModified(Writer& w, Date modified) {
    // Whole seconds since 1970, halves away from zero.
    const double rounded = std::round(modified.unix());
    // The lower bound is inclusive because -2^63 fits in int64_t, the upper one exclusive because
    // 2^63 does not; casting a value outside the range would be undefined. NaN fails the
    // comparisons and ends up in number(), which writes 0.
    if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)
        w.integer(static_cast<int64_t>(rounded));
    else
        w.number(rounded);
}

// "n" and "s" are written for every node, so each optional key after them can begin with its own
// comma. When an optional key is left out, readNode leaves that field at Node's default.
void writeNode(Writer& w, const Node& node) {
    w.raw("{\"n\":");
    w.string(node.name);
    w.raw(",\"s\":");
    w.integer(node.size);
    if (node.isDirectory) w.raw(",\"d\":true");
    if (node.modified) {
        w.raw(",\"m\":");
        writeModified(w, *node.modified);
    }
    if (!node.children.empty()) {
        w.raw(",\"c\":[");
        bool first = true;
        for (const Node& child : node.children) {
            if (!first) w.raw(",");
            first = false;
            writeNode(w, child);
        }
        w.raw("]");
    }
    if (node.fileCount >= 1) {
        w.raw(",\"f\":");
        w.integer(node.fileCount);
    }
    if (node.isWorktree) w.raw(",\"w\":true");
    w.raw("}");
}

// ---------- reading ----------

struct Failure {
    // Carried from fail() up through the readers' recursion to decode, which puts its own prefix
    // in front.
    std::string message;
};

// Paths cannot nest deeper than PATH_MAX allows; a deeper document is not ours.
constexpr int kMaxDepth = 4096;

// [[noreturn]] lets readers such as readNumber end in fail() without a return value after it.
[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

// An explicit null counts as absent: an optional field keeps its default, and required() reports
// the key as missing. The pointer leads into the parsed document and is valid only as long as that
// is.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& required(const json& object, const char* key, const char* where) {
    const json* value = member(object, key);
    if (!value) fail(std::string("missing \"") + key + "\" in " + where);
    return *value;
}

double readNumber(const json& value, const char* key) {
    if (value.is_number_float()) return value.get<double>();
    // is_number_integer() is also true for unsigned values, so this test has to come before it;
    // read as int64_t, a value above 2^63 - 1 would turn negative.
    if (value.is_number_unsigned()) return static_cast<double>(value.get<uint64_t>());
    if (value.is_number_integer()) return static_cast<double>(value.get<int64_t>());
    fail(std::string("\"") + key + "\" is not a number");
}

// An integral value written in float form ("3.0", "1e3") is still that integer, but only
// below 2^53: past it the parser has already rounded the text ("9007199254740993.0" and
// integer text beyond 64 bits arrive as doubles), so the value read would not be the stored one.
bool isExactIntegralDouble(double d) {
    constexpr double kExactLimit = 9007199254740992.0;  // 2^53
    // 2^53 itself is refused too, since the text "9007199254740993.0" has been rounded to exactly
    // that value by the time it gets here.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < kExactLimit;
}

int64_t readInt64(const json& value, const char* key) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        // 9223372036854775807 is the largest value accepted; one more would not survive the cast
        // below.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            fail(std::string("\"") + key + "\" is out of range");
        return static_cast<int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (isExactIntegralDouble(d)) return static_cast<int64_t>(d);
        fail(std::string("\"") + key + "\" is not an integer");
    }
    fail(std::string("\"") + key + "\" is not an integer");
}

uint64_t readUInt64(const json& value, const char* key) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < 0) fail(std::string("\"") + key + "\" is out of range");
        return static_cast<uint64_t>(v);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A negative, fractional or too large double falls through to the failure below.
        if (isExactIntegralDouble(d) && d >= 0) return static_cast<uint64_t>(d);
    }
    fail(std::string("\"") + key + "\" is not an unsigned integer");
}

bool readBool(const json& value, const char* key) {
    if (!value.is_boolean()) fail(std::string("\"") + key + "\" is not a Boolean");
    return value.get<bool>();
}

// Every path of a row or a clean-up is built from these names, so a name must name exactly
// one entry of its folder: no "/", no NUL, not "", "." or "..". The root holds the scanned
// folder's absolute path, without NUL, "." or "..".
bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Checks the pieces between slashes one at a time: "/a/../b" fails at its second piece. Empty
// pieces are accepted, so "/a/" passes, and "/" passes without entering the loop.
bool isRootPath(std::string_view path) {
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
    size_t start = 1;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view piece = path.substr(start, slash - start);
        if (piece == "." || piece == "..") return false;
        start = slash + 1;
    }
    return true;
}

Node readNode(const json& object, int depth) {
    // The root is depth 0, so a node at depth 4096 is still read and one at 4097 fails. Checking
    // before anything else bounds the recursion.
    if (depth > kMaxDepth) fail("the tree is nested too deeply");
    if (!object.is_object()) fail("a node is not an object");
    Node node;
    const json& name = required(object, "n", "a node");
    if (!name.is_string()) fail("\"n\" is not a string");
    node.name = name.get<std::string>();
    // Only the root may hold slashes; a child's name becomes a single path component.
    if (depth == 0 ? !isRootPath(node.name) : !isEntryName(node.name))
        fail(depth == 0 ? "the root is not a plain absolute path" : "a node's name is not a file name");
    node.size = readInt64(required(object, "s", "a node"), "s");
    if (const json* d = member(object, "d")) node.isDirectory = readBool(*d, "d");
    // "m" counts from 1970, unlike "date" and "fullScanDate", which count from Date's reference
    // point. writeModified and encode make the same distinction.
    if (const json* m = member(object, "m")) node.modified = Date::fromUnix(readNumber(*m, "m"));
    if (const json* c = member(object, "c")) {
        if (!c->is_array()) fail("\"c\" is not an array");
        node.children.reserve(c->size());
        for (const json& child : *c) node.children.push_back(readNode(child, depth + 1));
    }
    if (const json* f = member(object, "f")) node.fileCount = readInt64(*f, "f");
    if (const json* w = member(object, "w")) node.isWorktree = readBool(*w, "w");
    return node;
}

// Keys it does not look up are ignored. Sizes and counts are taken as stored, without checking
// that a folder's figures match its children.
Snapshot readSnapshot(const json& doc) {
    if (!doc.is_object()) fail("the document is not an object");
    Snapshot s;
    s.date = Date::fromReference(readNumber(required(doc, "date", "the snapshot"), "date"));
    s.duration = readNumber(required(doc, "duration", "the snapshot"), "duration");
    s.root = readNode(required(doc, "root", "the snapshot"), 0);
    s.fileCount = readInt64(required(doc, "fileCount", "the snapshot"), "fileCount");
    s.volumeFree = readInt64(required(doc, "volumeFree", "the snapshot"), "volumeFree");
    s.volumeTotal = readInt64(required(doc, "volumeTotal", "the snapshot"), "volumeTotal");
    s.minNodeSize = readInt64(required(doc, "minNodeSize", "the snapshot"), "minNodeSize");
    if (const json* e = member(doc, "eventID")) s.eventID = readUInt64(*e, "eventID");
    if (const json* f = member(doc, "fullScanDate")) s.fullScanDate = Date::fromReference(readNumber(*f, "fullScanDate"));
    if (const json* f = member(doc, "format")) {
        const int64_t v = readInt64(*f, "format");
        // readInt64 accepts 64 bits but the field is an int, so the range is checked before
        // narrowing.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail("\"format\" is out of range");
        s.format = static_cast<int>(v);
    }
    return s;
}

// Builds the document as the library's own parser does, and refuses a key given twice in one
// object (one of its values would win silently). The check looks the key up in the object
// being built, so a folder of many children costs no more per node than any other tree; the
// library's callback parser rescans an array's elements at every object that ends in it.
class DocumentBuilder {
public:
    explicit DocumentBuilder(json& root) : root_(root) {}
    bool duplicate = false;

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return add(std::move(value)); }
    bool binary(json::binary_t&) { return false; }  // never in JSON text

    bool start_object(std::size_t) { return open(json::object()); }
    bool key(json::string_t& key) {
        json& object = *open_.back();
        if (object.contains(key)) {
            duplicate = true;
            return false;
        }
        slot_ = &object[std::move(key)];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // Where the next value goes: the root, the end of the open array, or the slot of the key
    // just read. Containers on the stack stay put while they are open: an array grows only
    // once its open child has closed, and map elements never move.
    template <typename Value>
    json* place(Value&& value) {
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            return &root_;
        }
        json& top = *open_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<Value>(value));
            return &top.back();
        }
        *slot_ = json(std::forward<Value>(value));
        return slot_;
    }
    template <typename Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    bool open(json container) {
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;
    json* slot_ = nullptr;
};

}  // namespace

std::string encode(const Snapshot& s) {
    Writer w;
    w.raw("{\"date\":");
    // Written as a full double, so the fraction of a second survives, whereas a node's
    // modification time is rounded to whole seconds.
    w.number(s.date.sinceReference);
    w.raw(",\"duration\":");
    w.number(s.duration);
    w.raw(",\"root\":");
    writeNode(w, s.root);
    w.raw(",\"fileCount\":");
    w.integer(s.fileCount);
    w.raw(",\"volumeFree\":");
    w.integer(s.volumeFree);
    w.raw(",\"volumeTotal\":");
    w.integer(s.volumeTotal);
    w.raw(",\"minNodeSize\":");
    w.integer(s.minNodeSize);
    if (s.eventID) {
        w.raw(",\"eventID\":");
        w.unsignedInteger(*s.eventID);
    }
    if (s.fullScanDate) {
        w.raw(",\"fullScanDate\":");
        w.number(s.fullScanDate->sinceReference);
    }
    if (s.format) {
        w.raw(",\"format\":");
        w.integer(*s.format);
    }
    w.raw("}");
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // text would be copied.
    return std::move(w.out);
}

std::variant<Snapshot, DecodeError> decode(std::string_view text) {
    json doc;
    DocumentBuilder builder(doc);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.duplicate) return DecodeError{"the snapshot cannot be read: a key appears twice in one object"};
    if (!parsed) return DecodeError{"the snapshot is not valid JSON"};
    try {
        return readSnapshot(doc);
    } catch (const Failure& f) {
        return DecodeError{"the snapshot cannot be read: " + f.message};
    } catch (const json::exception& e) {
        return DecodeError{std::string("the snapshot cannot be read: ") + e.what()};
    }
}

}  // namespace marrowfen::SnapshotCodec
