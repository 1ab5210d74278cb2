#include "platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/home_locations.h"
#include "platform/no_follow.h"
#include "platform/path_text.h"
#include "platform/write_all.h"

namespace marrowfen::Platform {

namespace {

constexpr size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

Trash::Result failure(int error, std::string message) { return {{}, error, std::move(message)}; }

std::string describe(std::string_view what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Creates `path` and its missing parents (0700, as the Trash wants).
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// RFC 2396 escaping of the path, as .trashinfo files keep it.
std::string escapePath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::strchr("/-_.~!*'()", c) != nullptr) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string localDate() {
    const time_t now = ::time(nullptr);
    tm local {};
    ::localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// Cuts `s` to at most `bytes` without splitting a UTF-8 sequence.
std::string cut(std::string s, size_t bytes) {
    if (s.size() <= bytes) return s;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// "name", then "stem.2.ext", "stem.3.ext", ... short enough to carry ".trashinfo".
std::string candidate(const std::string& name, int attempt) {
    const size_t room = kNameMax - kInfoSuffix.size();
    if (attempt == 1 && name.size() <= room) return name;
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= 16;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    std::string number;  // appended, not "." + to_string: GCC 12 -O3 warns falsely (-Wrestrict) on that
    if (attempt != 1) number.append(1, '.').append(std::to_string(attempt));
    return cut(stem, room - number.size() - extension.size()) + number + extension;
}

}  // namespace

Trash::Trash(std::string folder, std::string trusted) : folder_(std::move(folder)), trusted_(std::move(trusted)) {}

Trash Trash::forHome(std::string_view home) {
    // The same folder the location table gives everywhere else (emptying, measuring, the
    // guard), so a move and an emptying never disagree about where the Trash is.
    return Trash(joinPath(home, xdgPlace(".local/share/Trash", home)), std::string(home));
}

std::string Trash::filesFolder() const { return folder_ + "/files"; }
std::string Trash::infoFolder() const { return folder_ + "/info"; }

Trash::Result Trash::moveToTrash(std::string_view path) const {
    const std::optional<std::string> folded = foldedAbsolute(path);
    if (!folded || *folded == "/") return failure(EINVAL, std::string(path) + " isn't a plain absolute path");
    const std::string& item = *folded;

    if (!makeFolders(filesFolder()) || !makeFolders(infoFolder())) return failure(errno, describe("Couldn't create the Trash", errno));
    Fd trash(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (trash.fd < 0) return failure(errno, describe("Couldn't open the Trash", errno));
    Fd files(::openat(trash.fd, "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Fd info(::openat(trash.fd, "info", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (files.fd < 0 || info.fd < 0) return failure(errno, describe("Couldn't open the Trash", errno));

    auto parent = NoFollow::openParent(item, trusted_);
    if (!parent.ok()) {
        if (parent.error == ELOOP) return failure(ELOOP, parent.failedAt + " is a symbolic link");
        return failure(parent.error, describe(item, parent.error));
    }
    Fd parentFd(parent.fd);
    struct stat st {}, filesStat {};
    if (::fstatat(parentFd.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno, describe(item, errno));
    if (::fstat(files.fd, &filesStat) != 0) return failure(errno, describe("Couldn't open the Trash", errno));
    if (st.st_dev != filesStat.st_dev) return failure(EXDEV, item + " is on another file system than the Trash");

    const std::string contents = "[Trash Info]\nPath=" + escapePath(item) + "\nDeletionDate=" + localDate() + "\n";
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        const std::string name = candidate(parent.name, attempt);
        const std::string infoName = name + std::string(kInfoSuffix);
        // The info first, claimed exclusively: a crash before the rename leaves an info
        // without an item, which readers of the Trash ignore, and never an item without one.
        Fd infoFile(::openat(info.fd, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (infoFile.fd < 0) {
            if (errno == EEXIST) continue;
            return failure(errno, describe("Couldn't write the Trash information", errno));
        }
        const auto dropInfo = [&] { ::unlinkat(info.fd, infoName.c_str(), 0); };
        struct stat existing {};
        if (::fstatat(files.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            dropInfo();  // an item without info, left by someone else: keep it, try another name
            continue;
        }
        // The info's entry in info/ made durable too, before the item can arrive in files/:
        // otherwise a crash could keep the rename and lose the info.
        if (!writeAll(infoFile.fd, contents) || ::fsync(infoFile.fd) != 0 ||
            (::fsync(info.fd) != 0 && errno != EINVAL)) {
            const int error = errno ? errno : EIO;
            dropInfo();
            return failure(error, describe("Couldn't write the Trash information", error));
        }
        if (::renameat2(parentFd.fd, parent.name.c_str(), files.fd, name.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            dropInfo();
            if (error == EEXIST) continue;
            return failure(error, describe(item, error));
        }
        return {filesFolder() + "/" + name, 0, {}};
    }
    return failure(EEXIST, "No free name in the Trash for " + item);
}

}  // namespace marrowfen::Platform
