#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/folder_reader.h"

namespace marrowfen::testing {

struct FakeEntryOptions {
    uint32_t links = 1;
    int64_t modified = 0;
    int64_t changed = 0;                       // status change (ctime)
    bool failed = false;                       // the entry's attributes cannot be read
};

struct FakeFolderOptions {
    Platform::MountIdentity mount{1, 1};       // differs from the root's: another mount
    bool unopenable = false;                   // opening fails (no permission)
    int failAfterBatches = -1;                 // the listing fails after this many batches
};

// An in-memory disk for the scanner: folders and entries added by full path, descriptors
// handed out and tracked so a test can see that every one was closed.
class FakeFolderReader final : public Platform::FolderReader {
public:
    using Type = Platform::FolderEntry::Type;

    using EntryOptions = FakeEntryOptions;
    using FolderOptions = FakeFolderOptions;

    explicit FakeFolderReader(size_t batchSize = 1000) : batchSize_(batchSize) {}

    // The parent folder of each path must have been added before.
    void folder(const std::string& path, FolderOptions options = {});
    void file(const std::string& path, int64_t allocated, EntryOptions options = {});
    void entry(const std::string& path, Type type, int64_t allocated, EntryOptions options = {});

    int openCount() const { return static_cast<int>(open_.size()); }
    int openedTotal() const { return opened_; }
    int mostOpenAtOnce() const { return mostOpen_; }

    Opened openRoot(const char* path) override;
    int openChild(int parentFd, const char* name) override;
    int readBatch(int fd, std::vector<Platform::FolderEntry>& out) override;
    void close(int fd) override;

private:
    struct Record {
        std::string name;
        Platform::FolderEntry entry;
    };
    struct Folder {
        FolderOptions options;
        std::vector<Record> records;
    };
    struct Open {
        std::string path;
        size_t position = 0;
        int batches = 0;
    };

    void addRecord(const std::string& path, Platform::FolderEntry entry);
    int openPath(const std::string& path);

    size_t batchSize_;
    std::map<std::string, Folder> folders_;
    std::map<int, Open> open_;
    int nextFd_ = 100;
    int opened_ = 0;
    int mostOpen_ = 0;
};

}  // namespace marrowfen::testing
