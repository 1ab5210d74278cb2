#include "core/snapshot_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>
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

// The name the writer gives: decimal whole seconds, no sign but a leading "-", no leading
// zeros. Other number forms ("0x65a0bc00", "+5", "1e3", "5.5") are not our files.
std::optional<double> parseSeconds(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 12 || (digits.front() == '0' && text.size() > 1)) return std::nullopt;
    double value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (text.starts_with('-')) value = -value;
    if (value < kEarliest || value > kLatest) return std::nullopt;
    return value;
}

// A temporary of save(): "." + a snapshot's file name + "." + mkostemp's six characters.
bool isTemporaryName(std::string_view name) {
    if (name.size() < 1 + 6 + 7 || name.front() != '.') return false;
    const std::string_view suffix = name.substr(name.size() - 7);
    if (suffix.front() != '.') return false;
    for (const char c : suffix.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    const std::string_view target = name.substr(1, name.size() - 1 - 7);
    return target.ends_with(".json") && parseSeconds(target.substr(0, target.size() - 5)).has_value();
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
        const std::string_view name = item->d_name;
        if (!name.ends_with(".json")) continue;
        const std::optional<double> seconds = parseSeconds(name.substr(0, name.size() - 5));
        if (!seconds) continue;
        // Regular files only: a FIFO or device under a snapshot's name would block or stream
        // for ever, and a link could lead anywhere.
        struct stat st {};
        if (item->d_type != DT_REG &&
            (item->d_type != DT_UNKNOWN || ::fstatat(::dirfd(dir), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
             !S_ISREG(st.st_mode)))
            continue;
        out.push_back({Date::fromUnix(*seconds), directory_ + "/" + std::string(name)});
    }
    ::closedir(dir);
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
    return out;
}

std::variant<Snapshot, SnapshotStore::Error> SnapshotStore::load(const Entry& entry) const {
    // Without blocking (a FIFO put there after listing) and without following a link.
    const int fd = ::open(entry.url.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return Error{"Could not open " + entry.url + ": " + describe(errno)};
    struct FdClose {
        int fd;
        ~FdClose() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Error{"Could not read " + entry.url + ": " + describe(errno)};
    if (!S_ISREG(st.st_mode)) return Error{"Could not read " + entry.url + ": it is not a regular file"};
    if (st.st_size > static_cast<off_t>(maxFileSize))
        return Error{"Could not read " + entry.url + ": it is too large to be a snapshot"};
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{"Could not read " + entry.url + ": " + describe(errno)};
        if (n == 0) break;
        data.append(chunk, static_cast<size_t>(n));
        // The file grew after the look above.
        if (data.size() > maxFileSize) return Error{"Could not read " + entry.url + ": it is too large to be a snapshot"};
    }
    auto decoded = SnapshotCodec::decode(data);
    if (auto* failure = std::get_if<SnapshotCodec::DecodeError>(&decoded))
        return Error{"Could not read " + entry.url + ": " + failure->message};
    return std::move(std::get<Snapshot>(decoded));
}

void SnapshotStore::removeStaleTemporaries(Date now, double olderThan) const {
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) return;
    while (const dirent* item = ::readdir(dir)) {
        if (!isTemporaryName(item->d_name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const double modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
        // A save still writing its temporary touched it moments ago.
        if (now.unix() - modified < olderThan) continue;
        ::unlinkat(::dirfd(dir), item->d_name, 0);  // failures are left for the next start
    }
    ::closedir(dir);
}

std::variant<SnapshotStore::Entry, SnapshotStore::Error> SnapshotStore::save(const Snapshot& snapshot) const {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return Error{"Could not create " + directory_ + ": " + ec.message()};
    const std::string name = fileName(snapshot.date);
    if (name.empty()) return Error{"The snapshot has no valid date"};
    const std::string target = directory_ + "/" + name;
    const std::string data = SnapshotCodec::encode(snapshot);

    // The temporary's name starts with "." and does not end in ".json": it is neither listed nor
    // pruned, and one a crash leaves behind goes at the next start (removeStaleTemporaries).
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
