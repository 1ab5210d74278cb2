#include "platform/folder_reader.h"

#include <unistd.h>

namespace marrowfen::Platform {

namespace {

class LinuxFolderReader final : public FolderReader {
public:
    Opened openRoot(const char*) override { return {}; }
    int openChild(int, std::string_view) override { return -1; }
    int readBatch(int, std::vector<FolderEntry>& out) override {
        out.clear();
        return -1;
    }
    void close(int fd) override { ::close(fd); }
};

}  // namespace

std::unique_ptr<FolderReader> makeFolderReader() { return std::make_unique<LinuxFolderReader>(); }

}  // namespace marrowfen::Platform
