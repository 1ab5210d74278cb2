/*
 * Builds a tree in memory from full paths and serves it through descriptor-based calls. Adding an
 * entry appends a record to its parent's list, so parents come first. Opening a folder hands out a
 * number tied to its path and a read position, which each batch moves on until close forgets it.
 * Misuse by the caller throws logic_error, while simulated disk failures come back as -1 or an
 * empty result.
 */
#include "support/fake_folder_reader.h"

#include <algorithm>
#include <stdexcept>

namespace marrowfen::testing {

namespace {

std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) throw std::logic_error("fake reader: relative path " + path);
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Only "/" ends in a slash here: "/" and "a" give "/a", not "//a", which would miss the key in
// folders_.
std::string joined(const std::string& parent, const std::string& name) {
    return parent.ends_with('/') ? parent + name : parent + "/" + name;
}

}  // namespace

void FakeFolderReader::folder(const std::string& path, FolderOptions options) {
    // The first folder added is the root of the tree and has no parent to be listed in, so "/data"
    // can be a root without "/" existing.
    if (!folders_.empty() && path != "/") {
        Platform::FolderEntry entry;
        entry.type = Type::Directory;
        entry.mount = options.mount;
        addRecord(path, entry);
    }
    folders_[path].options = options;
}

void FakeFolderReader::file(const std::string& path, int64_t allocated, EntryOptions options) {
    entry(path, Type::File, allocated, options);
}

void FakeFolderReader::entry(const std::string& path, Type type, int64_t allocated, EntryOptions options) {
    Platform::FolderEntry entry;
    entry.type = type;
    entry.allocated = allocated;
    entry.linkCount = options.links;
    entry.modifiedSeconds = options.modified;
    entry.changedSeconds = options.changed;
    entry.failed = options.failed;
    addRecord(path, entry);
}

void FakeFolderReader::addRecord(const std::string& path, Platform::FolderEntry entry) {
    auto parent = folders_.find(parentOf(path));
    if (parent == folders_.end()) throw std::logic_error("fake reader: no folder for " + path);
    parent->second.records.push_back({nameOf(path), entry});
}

int FakeFolderReader::openPath(const std::string& path) {
    auto found = folders_.find(path);
    // Files have no key in folders_, so opening one fails just like a missing path.
    if (found == folders_.end() || found->second.options.unopenable) return -1;
    // Numbers are not reused, so a descriptor used after its close is caught instead of reaching a
    // newer folder.
    const int fd = nextFd_++;
    open_[fd] = Open{path};
    ++opened_;
    mostOpen_ = std::max(mostOpen_, static_cast<int>(open_.size()));
    return fd;
}

FakeFolderReader::Opened FakeFolderReader::openRoot(const char* path) {
    const int fd = openPath(path);
    if (fd < 0) return {};
    return {fd, folders_[path].options.mount};
}

int FakeFolderReader::openChild(int parentFd, const char* name) {
    auto parent = open_.find(parentFd);
    if (parent == open_.end()) throw std::logic_error("fake reader: openChild on a closed descriptor");
    return openPath(joined(parent->second.path, name));
}

int FakeFolderReader::readBatch(int fd, std::vector<Platform::FolderEntry>& out) {
    out.clear();
    auto found = open_.find(fd);
    if (found == open_.end()) throw std::logic_error("fake reader: readBatch on a closed descriptor");
    Open& state = found->second;
    const Folder& folder = folders_[state.path];
    // With 0 the first read fails; with 2, two batches succeed and the third call returns -1.
    if (folder.options.failAfterBatches >= 0 && state.batches >= folder.options.failAfterBatches) return -1;
    ++state.batches;
    // An empty batch marks the end: 2500 records at a batch size of 1000 give 1000, 1000, 500,
    // then 0.
    while (state.position < folder.records.size() && out.size() < batchSize_) {
        const Record& record = folder.records[state.position++];
        out.push_back(record.entry);
        out.back().name = record.name;
    }
    return static_cast<int>(out.size());
}

void FakeFolderReader::close(int fd) {
    if (open_.erase(fd) == 0) throw std::logic_error("fake reader: descriptor closed twice");
}

}  // namespace marrowfen::testing
