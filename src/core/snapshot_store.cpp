#include "core/snapshot_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale.h>
#include <set>
#include <tuple>

#include "core/snapshot_codec.h"
#include "platform/atomic_file.h"
#include "platform/home_locations.h"

namespace marrowfen {

namespace {

// File names from the year 1 to the year 9999. Anything beyond ("1e300", "inf", "nan") is
// not one of our files, and would poison sorting and calendar arithmetic.
constexpr double kEarliest = -62135596800.0;
constexpr double kLatest = 253402300799.0;

std::string describe(int error) { return std::strerror(error); }

// The whole text as a C-locale floating-point number, or nothing.
std::optional<double> parseSeconds(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!c) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(text.c_str(), &end, c);
    if (end != text.c_str() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value < kEarliest || value > kLatest) return std::nullopt;
    return value;
}

}  // namespace

SnapshotStore SnapshotStore::standard() {
    return SnapshotStore(Platform::dataHome(Platform::homeFolder()) + "/Marrowfen/Snapshots");
}

std::string SnapshotStore::fileName(Date date) {
    const double seconds = std::trunc(date.unix());
    if (!std::isfinite(seconds) || seconds < kEarliest || seconds > kLatest) return {};
    return std::to_string(static_cast<int64_t>(seconds)) + ".json";
}

std::vector<SnapshotStore::Entry> SnapshotStore::entries() const {
    std::vector<Entry> out;
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) return out;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        const size_t dot = name.find_last_of('.');
        if (dot == std::string::npos || dot == 0 || name.compare(dot + 1, std::string::npos, "json") != 0) continue;
        const std::optional<double> seconds = parseSeconds(name.substr(0, dot));
        if (!seconds) continue;
        out.push_back({Date::fromUnix(*seconds), directory_ + "/" + name});
    }
    ::closedir(dir);
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
    return out;
}

std::variant<Snapshot, SnapshotStore::Error> SnapshotStore::load(const Entry& entry) const {
    const int fd = ::open(entry.url.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{"Could not open " + entry.url + ": " + describe(errno)};
    std::string data;
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Error{"Could not read " + entry.url + ": " + describe(error)};
        }
        if (n == 0) break;
        data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    auto decoded = SnapshotCodec::decode(data);
    if (auto* failure = std::get_if<SnapshotCodec::DecodeError>(&decoded))
        return Error{"Could not read " + entry.url + ": " + failure->message};
    return std::move(std::get<Snapshot>(decoded));
}

std::variant<SnapshotStore::Entry, SnapshotStore::Error> SnapshotStore::save(const Snapshot& snapshot) const {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return Error{"Could not create " + directory_ + ": " + ec.message()};
    const std::string name = fileName(snapshot.date);
    if (name.empty()) return Error{"The snapshot has no valid date"};
    const std::string target = directory_ + "/" + name;
    const std::string data = SnapshotCodec::encode(snapshot);

    // The temporary's name starts with "." and does not end in ".json": a crash may leave it
    // behind, but it is neither listed nor pruned.
    if (const int error = Platform::replaceFile(target, data); error != 0)
        return Error{"Could not write " + target + ": " + describe(error)};
    return Entry{Date::fromUnix(std::trunc(snapshot.date.unix())), target};
}

void SnapshotStore::prune(int days, Date now, const Calendar& calendar) const {
    const int back = days == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -days;
    const Date cutoff = calendar.addingDays(now, back).value_or(now);
    std::set<std::tuple<int, int, int>> kept;
    const std::vector<Entry> list = entries();
    for (size_t index = 0; index < list.size(); ++index) {
        const Entry& entry = list[index];
        const std::optional<Calendar::Day> day = calendar.day(entry.date);
        const std::tuple<int, int, int> key = day ? std::tuple{day->year, day->month, day->day} : std::tuple{0, 0, 0};
        if (index < 2) {
            if (day) kept.insert(key);
            continue;
        }
        if (entry.date >= cutoff && (!day || !kept.contains(key))) {
            if (day) kept.insert(key);
            continue;
        }
        ::unlink(entry.url.c_str());  // failures are left for a later prune
    }
}

}  // namespace marrowfen
