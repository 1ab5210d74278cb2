/*
 * Pins down the JSON form of a snapshot in both directions: what the encoder writes, and what the
 * decoder accepts or refuses. Most tests decode a document, inspect the result and encode it
 * again, or edit one spot in a good example to make it bad. Decoding yields either a Snapshot or a
 * DecodeError, and a single bad field deep in the tree is enough for the error. The encoder is
 * more forgiving than the decoder: it repairs invalid text that the decoder would reject.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/snapshot_codec.h"

using namespace marrowfen;

namespace {

// Must stay in the exact form the encoder writes, with the same key order and no spaces, because a
// test compares the encoded text with it byte for byte. Other tests search it for literal
// fragments, so a change here can break them too.
const std::string kExample =
    R"({"date":787654363.75,"duration":42.25,"root":{"n":"/Users/me","s":60000000,"d":true,"c":[{"n":"Movies","s":45000000,"d":true,"c":[{"n":"clip.mov","s":40000000,"m":1700000000}],"f":2}],"f":5},"fileCount":5,"volumeFree":120000000000,"volumeTotal":494000000000,"minNodeSize":20000000,"eventID":9876543210,"fullScanDate":787654321.5,"format":3})";

// On an error this records a failure and returns an empty Snapshot, so the calling test keeps
// running. Callers therefore check the child count or use at() before they reach into the tree.
Snapshot decodeOk(const std::string& text) {
    auto result = SnapshotCodec::decode(text);
    if (auto* err = std::get_if<SnapshotCodec::DecodeError>(&result)) {
        ADD_FAILURE() << err->message << " for " << text;
        return {};
    }
    return std::get<Snapshot>(result);
}

// Wraps a root node in a document that has just the required keys; eventID, fullScanDate and
// format are left out. The root text is pasted in unescaped, which lets tests pass raw bytes and
// extreme nesting.
std::string withRoot(const std::string& root) {
    return R"({"date":1,"duration":2,"root":)" + root +
           R"(,"fileCount":0,"volumeFree":0,"volumeTotal":0,"minNodeSize":0})";
}

}  // namespace

TEST(SnapshotCodec, ExampleDocumentRoundTripsByteForByte) {
    const Snapshot s = decodeOk(kExample);
    EXPECT_EQ(s.root.name, "/Users/me");
    ASSERT_EQ(s.root.children.size(), 1u);
    const Node& clip = s.root.children[0].children.at(0);
    EXPECT_EQ(clip.name, "clip.mov");
    ASSERT_TRUE(clip.modified);
    EXPECT_DOUBLE_EQ(clip.modified->unix(), 1700000000);
    EXPECT_EQ(s.volumeTotal, 494000000000);
    EXPECT_EQ(s.eventID, 9876543210u);
    EXPECT_EQ(s.format, 3);
    EXPECT_DOUBLE_EQ(s.date.sinceReference, 787654363.75);
    EXPECT_EQ(SnapshotCodec::encode(s), kExample);
}

// 9007199254740993 is 2^53 + 1, the first whole number a double can't hold. A decoder that went
// through double would return 9007199254740992.
TEST(SnapshotCodec, SixtyFourBitIntegersAreExact) {
    std::string text = kExample;
    text.replace(text.find("9876543210"), 10, "9007199254740993");
    text.replace(text.find("120000000000"), 12, "9223372036854775807");
    const Snapshot s = decodeOk(text);
    EXPECT_EQ(s.eventID, 9007199254740993ull);
    EXPECT_EQ(s.volumeFree, INT64_MAX);
    EXPECT_EQ(SnapshotCodec::encode(s), text);

    // eventID is unsigned and reaches past INT64_MAX, while sizes are signed, so the two need
    // separate integer paths in the codec.
    Snapshot big = s;
    big.eventID = UINT64_MAX;
    big.root.size = INT64_MIN;
    const Snapshot back = decodeOk(SnapshotCodec::encode(big));
    EXPECT_EQ(back.eventID, UINT64_MAX);
    EXPECT_EQ(back.root.size, INT64_MIN);
}

TEST(SnapshotCodec, OptionalKeysAndDefaults) {
    // The unknown key "x" is skipped without an error. A missing format has to stay empty, because
    // seeding an incremental scan depends on whether one is present.
    const Snapshot s = decodeOk(withRoot(R"({"n":"/a","s":5,"c":[{"n":"f","s":3}],"x":"ignored"})"));
    EXPECT_FALSE(s.format);
    EXPECT_FALSE(s.eventID);
    EXPECT_FALSE(s.fullScanDate);
    const Node& f = s.root.children.at(0);
    EXPECT_FALSE(f.isDirectory);
    EXPECT_FALSE(f.modified);
    EXPECT_TRUE(f.children.empty());
    EXPECT_EQ(f.fileCount, 0);
    EXPECT_FALSE(f.isWorktree);
    // Nulls read as absent.
    const Snapshot n = decodeOk(R"({"date":1,"duration":2,"root":{"n":"/a","s":1,"d":null,"m":null,"c":null,"f":null,"w":null},"fileCount":0,"volumeFree":0,"volumeTotal":0,"minNodeSize":0,"eventID":null,"fullScanDate":null,"format":null})");
    EXPECT_FALSE(n.eventID);
    EXPECT_FALSE(n.root.isDirectory);
}

// False flags, zero counts, empty child lists and unset dates are left out, so the plain file
// shrinks to its name and size. The format is cleared first because a newly built Snapshot already
// carries one.
TEST(SnapshotCodec, NodesWriteOnlyWhatIsSet) {
    Snapshot s(Date::fromReference(1), 2, Node{"/a", 5, true, {}, {}, 0, false}, 0, 0, 0, 0);
    s.format.reset();
    s.root.children.push_back(Node{"file", 3, false, {}, {}, 0, false});
    s.root.children.push_back(Node{"dir", 2, true, {}, {}, 0, false});
    s.root.children.push_back(Node{"wt", 1, true, {}, {}, 4, true});
    EXPECT_EQ(SnapshotCodec::encode(s),
              R"({"date":1,"duration":2,"root":{"n":"/a","s":5,"d":true,"c":[{"n":"file","s":3},{"n":"dir","s":2,"d":true},{"n":"wt","s":1,"d":true,"f":4,"w":true}]},"fileCount":0,"volumeFree":0,"volumeTotal":0,"minNodeSize":0})");
}

// The negative half tells the rounding rules apart: floor(x + 0.5) would turn -0.5 into 0, and
// rounding halves to even would give 0 for both 0.5 and -0.5.
TEST(SnapshotCodec, ModificationTimesRoundHalvesAwayFromZero) {
    const std::pair<double, const char*> cases[] = {
        {1700000000.5, "1700000001"}, {-0.5, "-1"}, {1700000000.4, "1700000000"}, {0.5, "1"}};
    for (const auto& [unix, text] : cases) {
        Snapshot s(Date::fromReference(0), 0, Node{"/a", 1, false, Date::fromUnix(unix), {}, 0, false}, 0, 0, 0, 0);
        // The closing brace in the search text marks the end of the number. Without it, an
        // unrounded 1700000000.4 would also match "1700000000".
        const std::string doc = SnapshotCodec::encode(s);
        EXPECT_NE(doc.find(std::string("\"m\":") + text + "}"), std::string::npos) << unix << " -> " << doc;
    }
}

// Rounding happens on writing only, so a time read as 12.25 keeps its fraction in memory.
TEST(SnapshotCodec, FractionalModificationTimeIsKeptWhenRead) {
    const Snapshot s = decodeOk(withRoot(R"({"n":"/a","s":1,"m":12.25})"));
    ASSERT_TRUE(s.root.modified);
    EXPECT_DOUBLE_EQ(s.root.modified->unix(), 12.25);
}

TEST(SnapshotCodec, StrictReadingFailsTheWholeDocument) {
    const std::string base = kExample;
    // Replaces the first match only, so each fragment must be specific enough to hit the intended
    // field. The check on the position catches a fragment that no longer occurs in the example.
    auto swap = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        t.replace(at, from.size(), to);
        return t;
    };
    // Null is an error for a required key such as date, though optional keys accept it. The range
    // cases sit one step outside the limits: 9223372036854775808 is INT64_MAX + 1. An eventID
    // written as 9007199254740993.0 is refused because a double can't hold that value exactly.
    // Cutting ten characters from the end leaves the text inside an unfinished key.
    const std::pair<const char*, std::string> cases[] = {
        {"size with a fraction", swap("\"s\":40000000", "\"s\":1.5")},
        {"d as a number", swap("\"d\":true,\"c\":[{\"n\":\"clip", "\"d\":1,\"c\":[{\"n\":\"clip")},
        {"missing name", swap("\"n\":\"clip.mov\",", "")},
        {"name as a number", swap("\"n\":\"clip.mov\"", "\"n\":7")},
        {"size as a string", swap("\"s\":40000000", "\"s\":\"40000000\"")},
        {"children as an object", swap("\"c\":[{\"n\":\"clip.mov\",\"s\":40000000,\"m\":1700000000}]", "\"c\":{}")},
        {"f with a fraction", swap("\"f\":2", "\"f\":2.5")},
        {"w as a string", swap("\"f\":2}", "\"f\":2,\"w\":\"yes\"}")},
        {"m as a string", swap("\"m\":1700000000", "\"m\":\"now\"")},
        {"missing date", swap("\"date\":787654363.75,", "")},
        {"null date", swap("\"date\":787654363.75", "\"date\":null")},
        {"date as a string", swap("\"date\":787654363.75", "\"date\":\"today\"")},
        {"missing root", swap("\"root\":{\"n\":\"/Users/me\",\"s\":60000000,\"d\":true,\"c\":[{\"n\":\"Movies\",\"s\":45000000,\"d\":true,\"c\":[{\"n\":\"clip.mov\",\"s\":40000000,\"m\":1700000000}],\"f\":2}],\"f\":5},", "")},
        {"fileCount with a fraction", swap("\"fileCount\":5", "\"fileCount\":5.5")},
        {"missing minNodeSize", swap(",\"minNodeSize\":20000000", "")},
        {"volumeFree past 64 bits", swap("\"volumeFree\":120000000000", "\"volumeFree\":9223372036854775808")},
        {"size below 64 bits", swap("\"s\":40000000", "\"s\":-9223372036854775809")},
        {"eventID in float form past 2^53", swap("\"eventID\":9876543210", "\"eventID\":9007199254740993.0")},
        {"negative eventID", swap("\"eventID\":9876543210", "\"eventID\":-1")},
        {"eventID as a string", swap("\"eventID\":9876543210", "\"eventID\":\"9876543210\"")},
        {"format with a fraction", swap("\"format\":3", "\"format\":3.5")},
        {"truncated", base.substr(0, base.size() - 10)},
        {"not an object", "[1,2,3]"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        auto result = SnapshotCodec::decode(text);
        EXPECT_TRUE(std::holds_alternative<SnapshotCodec::DecodeError>(result)) << name;
        if (auto* e = std::get_if<SnapshotCodec::DecodeError>(&result)) {
            EXPECT_FALSE(e->message.empty()) << name;
        }
    }
}

// Each level opens an object and an array, giving 40,000 open containers around the innermost
// node. The text is balanced and each node has its required keys, so depth is the reason for
// refusal, and it must come back as an error rather than exhaust the stack.
TEST(SnapshotCodec, HostileNestingFailsWithoutCrashing) {
    std::string deep;
    const int levels = 20000;
    for (int i = 0; i < levels; ++i) deep += R"({"n":"x","s":1,"c":[)";
    deep += R"({"n":"x","s":1})";
    for (int i = 0; i < levels; ++i) deep += "]}";
    EXPECT_TRUE(std::holds_alternative<SnapshotCodec::DecodeError>(SnapshotCodec::decode(withRoot(deep))));
}

// Quotes, control characters and valid UTF-8 survive the round trip. Bytes that aren't valid UTF-8
// are each replaced by U+FFFD, so the two bad bytes come back as two replacement characters.
TEST(SnapshotCodec, OddNamesStayValidJson) {
    Snapshot s(Date::fromReference(0), 0, Node{"/a", 1, true, {}, {}, 0, false}, 0, 0, 0, 0);
    s.root.children.push_back(Node{"quote\" back\\ tab\t nl\n bell\x07 é", 1, false, {}, {}, 0, false});
    s.root.children.push_back(Node{std::string("bad\xff\xfe"), 1, false, {}, {}, 0, false});
    const Snapshot back = decodeOk(SnapshotCodec::encode(s));
    EXPECT_EQ(back.root.children.at(0).name, s.root.children[0].name);
    EXPECT_EQ(back.root.children.at(1).name, "bad\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The decoder doesn't repair bad bytes the way the encoder does, and the message must say that the
// text isn't valid JSON.
TEST(SnapshotCodec, InvalidUtf8InADocumentIsAClearError) {
    const std::string text = withRoot("{\"n\":\"bad\xff\",\"s\":1}");
    auto result = SnapshotCodec::decode(text);
    ASSERT_TRUE(std::holds_alternative<SnapshotCodec::DecodeError>(result));
    EXPECT_NE(std::get<SnapshotCodec::DecodeError>(result).message.find("not valid JSON"), std::string::npos);
}
