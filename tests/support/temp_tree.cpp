/*
 * Makes a uniquely named folder under the system's temporary directory, fills it for a test and
 * deletes it when the owning object goes away. Names relative to that folder become full paths
 * through at(), and the creating methods make missing parent folders themselves, so no mkdir has
 * to come before them. The free functions at the end let a test look at the result: text, names in
 * a folder, and open descriptors.
 */
#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace marrowfen::testing {

TempTree::TempTree() {
    std::string base = fs::temp_directory_path().string() + "/marrowfen-test-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer ending in a
    // null byte.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    root_ = buf.data();
}

TempTree::~TempTree() {
    // Errors go into this code because an exception leaving a destructor would end the test
    // program.
    std::error_code ec;
    // Make everything writable again first, in case a test locked a folder.
    for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a folder only on the next increment, so rights added here come in
        // time. Links are left out because permissions would follow them and change their targets.
        if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

std::string TempTree::at(std::string_view relative) const {
    if (relative.empty()) return root_;
    return root_ + "/" + std::string(relative);
}

void TempTree::mkdir(std::string_view relative) const { fs::create_directories(at(relative)); }

void TempTree::file(std::string_view relative, int64_t bytes) const {
    const fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + p.string());
    std::vector<char> chunk(1 << 20, 'x');
    int64_t left = bytes;
    while (left > 0) {
        const auto n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
        const ssize_t written = ::write(fd, chunk.data(), n);
        if (written <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + p.string());
        }
        // A write may take less than asked. With full writes, 2.5 MiB goes out as 1 MiB, 1 MiB and
        // 512 KiB.
        left -= written;
    }
    // Allocated sizes are what tests compare; a file still in writeback can briefly report
    // fewer blocks, so settle its allocation before anyone looks.
    ::fsync(fd);
    ::close(fd);
}

void TempTree::text(std::string_view relative, std::string_view contents) const {
    const fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
}

void TempTree::symlink(std::string_view target, std::string_view relative) const {
    const fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    fs::create_symlink(std::string(target), p);
}

int openDescriptorCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
        // Listing the folder opens a descriptor that appears in its own listing.
        --count;  // the one opendir holds
    }
    return count;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> entryNames(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace marrowfen::testing
