/*
 * Feeds literal tool output to the DevTools text readers and compares the results, so neither
 * Docker nor Ollama has to run. The size table settles the notation that the docker and ollama
 * cases then use inside whole lines. The two listings treat a bad size differently: a docker row
 * stays with 0 bytes, an ollama line is dropped. Docker rows keep the order of the output, while
 * models are sorted by size. The last table sorts error texts into failed connections and
 * everything else.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/tool_parsers.h"

using namespace marrowfen;
using DevTools::DockerUsage;
using DevTools::OllamaModel;

// KB, MB, GB and TB step by 1000 and KiB, MiB and GiB by 1024: "12.5kB" is 12.5 * 1000 = 12,500,
// "2 GiB" is 2 * 1024^3 = 2,147,483,648. A number with no unit counts as bytes.
TEST(ParseSize, Table) {
    struct Case {
        const char* text;
        // Nothing and 0 are different answers: "0B" is a real size of 0, "N/A" is no size.
        std::optional<int64_t> bytes;
    };
    // Text after the unit is ignored, which lets "1.2GB (50%)" through. Results must fit int64_t:
    // "10000000000GB" would be 10^19, above 2^63 at about 9.22 * 10^18. The last literal is split
    // before its B because a hex escape takes in every hex digit that follows, and B is one.
    const Case cases[] = {
        {"1.2GB (50%)", 1'200'000'000},
        {"0B", 0},
        {"512", 512},
        {"12.5kB", 12'500},
        {"3.1 MiB", 3'250'586},  // 3,250,585.6 to the nearest
        {"1 KiB", 1'024},
        {"2 GiB", 2'147'483'648},
        {"1.5TB", 1'500'000'000'000},
        {"  \t7 MB \t", 7'000'000},
        {"+3KB", 3'000},
        {"-2KB", -2'000},
        {".5KB", 500},
        {"5.KB", 5'000},
        {"1e3KB", 1'000'000},
        {"0.5B", 1},    // halves go away from zero
        {"2.5B", 3},
        {"-0.5B", -1},
        {"9e18B", 9'000'000'000'000'000'000},
        {"4.7 GB trailing words", 4'700'000'000},
        // Nothing for unknown units, missing numbers and values that cannot be bytes.
        {"2 TiB", std::nullopt},
        {"3PB", std::nullopt},
        {"5EB", std::nullopt},
        {"N/A", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"GB", std::nullopt},
        {".", std::nullopt},
        {"+-3", std::nullopt},
        {"1e400GB", std::nullopt},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"infinity GB", std::nullopt},
        {"9.3e18", std::nullopt},          // past 2^63
        {"9223372036854775807", std::nullopt},  // rounds to 2^63 as a double
        {"-9.3e18", std::nullopt},
        {"10000000000GB", std::nullopt},
        {"5\xC2\xB5" "B", std::nullopt},    // a non-ASCII letter makes the unit unknown
    };
    // The quotes in the message make empty and blank inputs visible when a case fails.
    for (const auto& c : cases) EXPECT_EQ(DevTools::parseSize(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(ParseDockerDF, ReadsEveryRowInOutputOrder) {
    // The raw strings need the delimiter j: the text "(50%)" followed by its closing quote
    // contains the pair that would end a plain raw string. The line ends sit in ordinary literals
    // because a raw one would keep the backslash.
    const std::string output =
        R"j({"Active":"2","Reclaimable":"1.2GB (50%)","Size":"2.4GB","TotalCount":"5","Type":"Images"})j" "\n"
        R"j({"Active":"0","Reclaimable":"0B","Size":"0B","TotalCount":"0","Type":"Containers"})j" "\n"
        R"j({"Active":"1","Reclaimable":"100MB (33%)","Size":"300MB","TotalCount":"3","Type":"Local Volumes"})j" "\n"
        R"j({"Active":"0","Reclaimable":"512kB","Size":"512kB","TotalCount":"10","Type":"Build Cache"})j" "\n";
    // Values go by position: type, total count, active count, size, reclaimable. "TotalCount":"5"
    // with "Active":"2" therefore gives 5, 2, although the JSON has Active first.
    const std::vector<DockerUsage> expected = {
        {"Images", 5, 2, 2'400'000'000, 1'200'000'000},
        {"Containers", 0, 0, 0, 0},
        {"Local Volumes", 3, 1, 300'000'000, 100'000'000},
        {"Build Cache", 10, 0, 512'000, 512'000},
    };
    const auto rows = DevTools::parseDockerDF(output);
    EXPECT_EQ(rows, expected);
    // Stops the test before rows[2] is read from a shorter vector; the EXPECT_EQ above would carry
    // on.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].isVolumes());
    EXPECT_TRUE(rows[2].isVolumes());
}

// Two degrees of damage are told apart. A line that is not one complete JSON object, or has a
// needed field missing or not a string, gives no row. A string that merely fails to read as a
// number or size keeps the row and counts as 0.
TEST(ParseDockerDF, OddLines) {
    struct Case {
        const char* name;
        std::string line;
        std::optional<DockerUsage> row;  // nothing: the line is skipped
    };
    // A count must be an integer from end to end with at most one sign: "+7" is 7, while "3.0", "
    // 2" and "--1" are 0. Twenty nines exceed int64_t and also give 0 instead of a clamped value.
    const Case cases[] = {
        {"keys in another order, extra key",
         R"j({"Type":"Images","Size":"1GB","Extra":7,"Reclaimable":"1GB","TotalCount":"1","Active":"1"})j",
         DockerUsage{"Images", 1, 1, 1'000'000'000, 1'000'000'000}},
        {"crlf line end", "{\"Type\":\"Images\",\"Size\":\"1GB\",\"Reclaimable\":\"0B\",\"TotalCount\":\"1\",\"Active\":\"0\"}\r",
         DockerUsage{"Images", 1, 0, 1'000'000'000, 0}},
        {"missing Reclaimable", R"j({"Type":"Images","Size":"1GB","TotalCount":"1","Active":"1"})j", std::nullopt},
        {"number instead of string", R"j({"Type":"Images","Size":"1GB","Reclaimable":"0B","TotalCount":1,"Active":"1"})j",
         std::nullopt},
        {"null value", R"j({"Type":null,"Size":"1GB","Reclaimable":"0B","TotalCount":"1","Active":"1"})j", std::nullopt},
        {"truncated", R"j({"Type":"Images","Size":"1GB","Reclai)j", std::nullopt},
        {"not json", "WARNING: the docker CLI is old", std::nullopt},
        {"array", R"j(["Images","1GB"])j", std::nullopt},
        {"two objects on a line",
         R"j({"Type":"A","Size":"0B","Reclaimable":"0B","TotalCount":"1","Active":"1"} {"Type":"B"})j", std::nullopt},
        {"invalid utf-8", "{\"Type\":\"Im\xff\",\"Size\":\"1GB\",\"Reclaimable\":\"0B\",\"TotalCount\":\"1\",\"Active\":\"1\"}",
         std::nullopt},
        {"odd numbers and sizes",
         R"j({"Type":"Images","Size":"N/A","Reclaimable":"lots","TotalCount":"3.0","Active":" 2"})j",
         DockerUsage{"Images", 0, 0, 0, 0}},
        {"signed counts", R"j({"Type":"X","Size":"0B","Reclaimable":"0B","TotalCount":"+7","Active":"-1"})j",
         DockerUsage{"X", 7, -1, 0, 0}},
        {"count past 64 bits", R"j({"Type":"X","Size":"0B","Reclaimable":"0B","TotalCount":"99999999999999999999","Active":"+"})j",
         DockerUsage{"X", 0, 0, 0, 0}},
        {"sign twice", R"j({"Type":"X","Size":"0B","Reclaimable":"0B","TotalCount":"+-7","Active":"--1"})j",
         DockerUsage{"X", 0, 0, 0, 0}},
        {"lower-case volumes are not volumes",
         R"j({"Type":"local volumes","Size":"0B","Reclaimable":"0B","TotalCount":"1","Active":"1"})j",
         DockerUsage{"local volumes", 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto rows = DevTools::parseDockerDF(c.line);
        if (c.row) {
            // A failure here leaves the whole test, so later cases do not run; it has to come
            // before rows[0].
            ASSERT_EQ(rows.size(), 1u) << c.name;
            EXPECT_EQ(rows[0], *c.row) << c.name;
            // Holds for every kept row of the table, so a row of type "Local Volumes" cannot be
            // added without changing this check.
            EXPECT_FALSE(rows[0].isVolumes()) << c.name;
        } else {
            EXPECT_TRUE(rows.empty()) << c.name;
        }
    }
}

TEST(ParseDockerDF, SkippedLinesDoNotDisturbTheOthers) {
    // The final row has no newline after it and must still be read.
    const std::string output =
        "\n\nnot json\n"
        R"j({"Type":"Images","Size":"1GB","Reclaimable":"0B","TotalCount":"1","Active":"1"})j" "\n"
        R"j({"Type":"Broken")j" "\n"
        R"j({"Type":"Build Cache","Size":"2GB","Reclaimable":"2GB","TotalCount":"4","Active":"0"})j";
    const auto rows = DevTools::parseDockerDF(output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, "Images");
    EXPECT_EQ(rows[1].type, "Build Cache");
    EXPECT_TRUE(DevTools::parseDockerDF("").empty());
    EXPECT_TRUE(DevTools::parseDockerDF("\n\n").empty());
}

// llama3 and qwen2 tie at 4.7 GB and must stay in output order, which an unstable sort would not
// promise.
TEST(ParseOllamaList, ReadsModelsLargestFirstStableOnTies) {
    // Columns are parted by runs of spaces, not by their position under the header: the big:70b
    // row is out of line and still reads. The single space inside "4.7 GB" does not split it, and
    // a fifth column is dropped.
    const std::string output =
        "NAME                    ID              SIZE      MODIFIED\n"
        "tiny:1b                 aaa111          637 MB    5 months ago\n"
        "llama3:latest           365c0bd3c000    4.7 GB    2 days ago\n"
        "qwen2:7b                bbb222          4.7 GB    3 weeks ago\n"
        "big:70b   ccc333   39 GB   About a minute ago   extra column\n";
    const std::vector<OllamaModel> expected = {
        {"big:70b", 39'000'000'000, "About a minute ago"},
        {"llama3:latest", 4'700'000'000, "2 days ago"},
        {"qwen2:7b", 4'700'000'000, "3 weeks ago"},
        {"tiny:1b", 637'000'000, "5 months ago"},
    };
    EXPECT_EQ(DevTools::parseOllamaList(output), expected);
}

TEST(ParseOllamaList, OddOutput) {
    const std::string header = "NAME    ID    SIZE    MODIFIED\n";
    struct Case {
        const char* name;
        std::string output;
        std::vector<OllamaModel> models;
    };
    // A gap needs more than one space, so "a:1 id 1 GB now" is a single column and its line is
    // dropped. With the columns swapped, "2 days ago" lands in the size place and has no known
    // unit.
    const Case cases[] = {
        {"empty", "", {}},
        {"header only", header, {}},
        {"header and blank lines", header + "\n\n", {}},
        {"no header: the first line is always skipped", "a:1  id  1 GB  now\n", {}},
        {"three columns", header + "a:1  id  1 GB\n", {}},
        {"size column not a size", header + "a:1  id  big  yesterday\n", {}},
        {"columns in another order", header + "a:1  id  2 days ago  4.7 GB\n", {}},
        {"single spaces only", header + "a:1 id 1 GB now\n", {}},
        {"tabs only", header + "a:1\tid\t1 GB\tnow\n", {}},
        {"truncated line", header + "a:1  id  4.7 G", {}},
        {"padding and tabs trimmed", header + "  a:1 \t  id   \t1 GB\t   now  \n", {{"a:1", 1'000'000'000, "now"}}},
        {"good line among bad ones", header + "bad\n" + "a:1  id  2 GiB  today\n" + "x  y\n",
         {{"a:1", 2'147'483'648, "today"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(DevTools::parseOllamaList(c.output), c.models) << c.name;
}

// The phrases are found inside longer messages and in other letter cases. A permission error is
// not a connection error even though it mentions connecting to the daemon, and the bare words "no
// such file or directory" are not enough.
TEST(IsConnectionError, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"Cannot connect to the Docker daemon at unix:///var/run/docker.sock. Is the docker daemon running?", true},
        {"CANNOT CONNECT to anything", true},
        {"error: could not connect to ollama app, is it running?", true},
        {"dial unix /var/run/docker.sock: connect: Connection Refused", true},
        {"Error: ollama daemon is not running", true},
        {"Error: No such file or directory (os error 2)", true},
        {"Got permission denied while trying to connect to the Docker daemon socket", false},
        {"no such file or directory", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DevTools::isConnectionError(text), expected) << text;
}
