/*
 * Turns the text printed by the docker and ollama tools into records. Both list parsers split the
 * output into lines and hand the size column to `parseSize`, which measures the leading number,
 * converts it and scales it by a unit from a table. They treat an unreadable size differently: a
 * Docker row stays with 0 bytes, while an Ollama row is dropped. `isConnectionError` stands apart
 * and searches a tool's error text. Character tests and case changes are done on ASCII by hand, so
 * the user's locale has no influence.
 */
#include "core/tool_parsers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/split.h"


namespace marrowfen::DevTools {

namespace {

// Narrower than `isSpace`: line breaks are not blanks and stay in place when a column is trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A plain range test, since std::isdigit is undefined for a negative char, which a non-ASCII byte
// can be.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// ASCII letters, and any byte of a non-ASCII character: such a unit is unknown and gives
// nothing, rather than being cut short into a known one.
bool isLetter(char c) {
    // char may be signed, and then the byte 0xC3 would be negative and fail the comparison with
    // 0x80.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// One optional sign, then at least one ASCII digit and nothing else, within 64 bits; else 0.
int64_t wholeNumber(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Rejects "", "+", "12a" and "+-5". It also proves that `text` is not empty, which the call to
    // front() below relies on.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return 0;
    // from_chars takes a leading "-" but not "+".
    std::string_view number = text.front() == '+' ? digits : text;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // With the form already checked, only a number beyond 64 bits fails here. It gives 0 and is
    // not clamped to the nearest limit.
    if (error != std::errc() || end != number.data() + number.size()) return 0;
    return value;
}

// The length of the decimal number at the start of `text` (sign, digits, fraction, exponent),
// or 0 when there is none.
size_t numberLength(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        // `j` looks ahead and `i` follows only once a digit is found on either side of the point,
        // so "5." and ".5" are numbers but "." is not.
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < text.size() && isDigit(text[j])) ++j, ++fraction;
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return 0;
    // An exponent counts only when digits follow it; "5EB" is 5 of an unknown unit.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The same look-ahead: for "1.5e+" `i` stays at 3, and the "e" is then read as a unit.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Names must be in capitals, because `parseSize` raises the unit it read before comparing.
struct Unit {
    std::string_view name;
    double bytes;
};

constexpr std::array<Unit, 8> units{{
    {"B", 1.0},
    {"KB", 1e3},
    {"MB", 1e6},
    {"GB", 1e9},
    {"TB", 1e12},
    {"KIB", 1024.0},
    {"MIB", 1048576.0},
    {"GIB", 1073741824.0},
}};

// Must be lower case, since they are searched for in lowered text.
constexpr std::array<std::string_view, 6> connectionPhrases{
    "cannot connect",
    "could not connect",
    "connection refused",
    "is the docker daemon running",
    "daemon is not running",
    "no such file or directory (os error 2)",
};

}  // namespace

std::optional<int64_t> parseSize(std::string_view text) {
    text = trimBlanks(text);
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    const size_t length = numberLength(text);
    if (length == 0) return std::nullopt;

    std::string_view number = text.substr(0, length);
    if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no "+"
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;  // out of range too

    std::string_view rest = text.substr(length);
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    // The unit ends at the first byte that is no letter, so whatever follows, such as " (50%)", is
    // ignored.
    size_t letters = 0;
    while (letters < rest.size() && isLetter(rest[letters])) ++letters;
    std::string unit(rest.substr(0, letters));
    // A number with no unit counts as bytes: "512 (3%)" is 512.
    if (unit.empty()) unit.push_back('B');  // not = "B": GCC 12 -O3 warns falsely (-Wrestrict) on that
    for (char& c : unit)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    const auto match = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.name == unit; });
    if (match == units.end()) return std::nullopt;

    const double bytes = std::round(value * match->bytes);  // halves away from zero
    // Checked before converting: out-of-range or non-finite doubles would be undefined.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // 2^63 is exact as a double while the largest int64_t is not, hence >= at the top. -2^63
    // itself fits and is let through.
    if (!std::isfinite(bytes) || bytes >= limit || bytes < -limit) return std::nullopt;
    return static_cast<int64_t>(bytes);
}

std::vector<DockerUsage> parseDockerDF(std::string_view output) {
    std::vector<DockerUsage> rows;
    for (std::string_view line : Platform::splitNonEmpty(output, '\n')) {
        // With exceptions off, a line that isn't JSON gives a discarded value, which is no object
        // and is skipped below.
        const auto json = nlohmann::json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
        if (!json.is_object()) continue;
        const char* keys[] = {"Type", "TotalCount", "Active", "Size", "Reclaimable"};
        // All keys are checked first because at() and get_ref() in `text` throw on a missing key
        // or another type.
        const bool complete = std::all_of(std::begin(keys), std::end(keys), [&](const char* key) {
            const auto it = json.find(key);
            return it != json.end() && it->is_string();
        });
        if (!complete) continue;
        const auto text = [&](const char* key) -> const std::string& { return json.at(key).get_ref<const std::string&>(); };
        rows.push_back(DockerUsage{
            text("Type"),
            wholeNumber(text("TotalCount")),
            wholeNumber(text("Active")),
            parseSize(text("Size")).value_or(0),
            parseSize(text("Reclaimable")).value_or(0),
        });
    }
    return rows;
}

std::vector<OllamaModel> parseOllamaList(std::string_view output) {
    const auto lines = Platform::splitNonEmpty(output, '\n');
    std::vector<OllamaModel> models;
    if (lines.size() < 2) return models;
    for (size_t i = 1; i < lines.size(); ++i) {  // the first line is the column header
        std::vector<std::string_view> columns;
        std::string_view line = lines[i];
        size_t start = 0;
        // Columns are separated by two or more spaces, so single spaces inside "4.7 GB" or "2 days
        // ago" don't split them. A longer gap yields empty pieces, which are dropped, or a leading
        // space, which is trimmed. The last column sets `start` past the end and stops the loop.
        while (start <= line.size()) {
            size_t end = line.find("  ", start);
            if (end == std::string_view::npos) end = line.size();
            const std::string_view piece = trimBlanks(line.substr(start, end - start));
            if (!piece.empty()) columns.push_back(piece);
            start = end + 2;
        }
        if (columns.size() < 4) continue;
        // A size without a number, such as "-", drops the model.
        const auto size = parseSize(columns[2]);
        if (!size) continue;
        models.push_back(OllamaModel{std::string(columns[0]), *size, std::string(columns[3])});
    }
    std::stable_sort(models.begin(), models.end(),
                     [](const OllamaModel& a, const OllamaModel& b) { return a.size > b.size; });
    return models;
}

bool isConnectionError(std::string_view errorOutput) {
    std::string lowered(errorOutput);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::any_of(connectionPhrases.begin(), connectionPhrases.end(),
                       [&](std::string_view phrase) { return lowered.find(phrase) != std::string::npos; });
}

}  // namespace marrowfen::DevTools
