#include "core/disk_scanner.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "platform/folder_reader.h"
#include "platform/io_priority.h"
#include "platform/utf8.h"

namespace marrowfen {

namespace {

using Platform::FolderEntry;
using Platform::FolderReader;

constexpr int64_t kCallbackInterval = 4096;  // records between two looks at cancel and progress
constexpr unsigned long kDescriptorCeiling = 8192;
// Slack for coarse file-system timestamps and small clock steps when comparing a status change
// with the time the reused subtrees were read.
constexpr int64_t kLinkTimeSlack = 60;

// Names that are not strict UTF-8 are counted but never become nodes: a save must not break on
// them and no deletion may see them in altered form.
bool isNodeName(std::string_view name) { return Platform::Utf8::isValid(name); }

// One open folder on the walk's stack. Owns `fd` until the folder is finished or the scan is
// cancelled; the walk closes it explicitly at those points.
struct Frame {
    int fd = -1;
    std::string path;
    std::string name;
    int64_t size = 0;
    int64_t files = 0;
    bool isWorktree = false;
    bool makesNodes = true;             // false below a name that is not valid UTF-8
    Platform::MountIdentity mount;      // the mount the folder lies on
    std::vector<Node> children;
    std::string subdirectoryNames;      // NUL-terminated names back to back: one allocation per folder
    std::vector<uint32_t> subdirectoryStarts;
    // Subfolders that are mounts of the scope (by their start in `subdirectoryNames`): rare.
    std::vector<std::pair<uint32_t, Platform::MountIdentity>> mountStarts;
};

class Walk {
public:
    Walk(const DiskScanner::Options& options, FolderReader& reader) : options_(options), reader_(reader) {}

    std::optional<DiskScanner::Result> run(const std::string& root) {
        const FolderReader::Opened opened = reader_.openRoot(root.c_str());
        if (opened.fd < 0) return std::nullopt;
        Frame top;
        top.fd = opened.fd;
        top.mount = opened.mount;
        top.path = root;
        top.name = root;
        // A root that opens but cannot be listed would pass for an empty tree and be saved as the
        // newest scan: report nothing instead.
        if (read(top) == Read::FirstBatchFailed) {
            reader_.close(top.fd);
            return std::nullopt;
        }
        stack_.push_back(std::move(top));

        while (!stack_.empty() && !cancelled_) {
            Frame& frame = stack_.back();
            if (frame.subdirectoryStarts.empty()) {
                finish();
                continue;
            }
            const uint32_t start = frame.subdirectoryStarts.back();
            frame.subdirectoryStarts.pop_back();
            std::string name(frame.subdirectoryNames.data() + start);
            frame.subdirectoryNames.resize(start);
            Platform::MountIdentity mount = frame.mount;
            if (!frame.mountStarts.empty() && frame.mountStarts.back().first == start) {
                mount = frame.mountStarts.back().second;
                frame.mountStarts.pop_back();
            }
            visit(frame, std::move(name), mount);
        }

        if (cancelled_) {
            for (Frame& open : stack_) reader_.close(open.fd);
            stack_.clear();
            return std::nullopt;
        }
        if (options_.progress) options_.progress({totalFiles_, totalBytes_});
        return DiskScanner::Result{std::move(result_), totalFiles_};
    }

    // A subtree was reused although a new link may have changed the shares counted in it.
    bool reusedAcrossNewLink() const { return reused_ && newLinkSeen_; }

private:
    enum class Read { Done, FirstBatchFailed };

    // Reads every record of the frame's folder (until the listing ends, fails or the scan is
    // cancelled). `frame` is not on the stack yet.
    Read read(Frame& frame) {
        bool first = true;
        while (true) {
            const int count = reader_.readBatch(frame.fd, batch_);
            if (count < 0 && first) return Read::FirstBatchFailed;
            if (count <= 0) return Read::Done;
            first = false;
            for (const FolderEntry& entry : batch_) take(frame, entry);
            counter_ += count;
            if (counter_ >= kCallbackInterval) {
                if (options_.shouldCancel && options_.shouldCancel()) {
                    cancelled_ = true;
                    return Read::Done;
                }
                if (options_.progress) options_.progress({totalFiles_, totalBytes_});
                counter_ = 0;
            }
        }
    }

    void take(Frame& frame, const FolderEntry& entry) {
        if (entry.failed) return;
        if (entry.type == FolderEntry::Type::Directory) {
            if (entry.name.empty()) return;
            const auto start = static_cast<uint32_t>(frame.subdirectoryNames.size());
            if (!entry.mount.sameMount(frame.mount)) {
                if (!entersScopeMount(frame, entry)) return;
                frame.mountStarts.emplace_back(start, entry.mount);
            }
            frame.subdirectoryStarts.push_back(start);
            frame.subdirectoryNames.append(entry.name);
            frame.subdirectoryNames.push_back('\0');
            return;
        }
        int64_t counted = entry.allocated;
        if (entry.type == FolderEntry::Type::File) {
            if (entry.linkCount >= 2) {
                counted /= static_cast<int64_t>(entry.linkCount);
                if (options_.reuse && !newLinkSeen_ && mayBeNewLink(entry)) newLinkSeen_ = true;
            }
            if (entry.name == ".git") frame.isWorktree = true;
        }
        totalFiles_ += 1;
        totalBytes_ += counted;
        frame.files += 1;
        frame.size += counted;
        if (counted >= options_.minNodeSize && !entry.name.empty() && frame.makesNodes && isNodeName(entry.name)) {
            Node node;
            node.name = std::string(entry.name);
            node.size = counted;
            node.modified = Date::fromUnix(static_cast<double>(entry.modifiedSeconds));
            frame.children.push_back(std::move(node));
        }
    }

    bool mayBeNewLink(const FolderEntry& entry) const {
        return !options_.reusedFrom || entry.changedSeconds >= *options_.reusedFrom - kLinkTimeSlack;
    }

    bool entersScopeMount(const Frame& frame, const FolderEntry& entry) const {
        if (options_.alsoEnter.empty()) return false;
        const std::string path = Paths::join(frame.path, entry.name);
        for (const Platform::ScopeMount& scope : options_.alsoEnter)
            if (scope.path == path && entry.mount.sameMount(scope.mount)) return true;
        return false;
    }

    // One subfolder of the top frame: skipped, reused, or opened, read and pushed.
    void visit(Frame& parent, std::string name, const Platform::MountIdentity& mount) {
        std::string path = Paths::join(parent.path, name);
        if (options_.skip.contains(path)) return;
        const bool makesNodes = parent.makesNodes && isNodeName(name);
        if (options_.reuse && makesNodes && !newLinkSeen_) {
            if (std::optional<Node> node = options_.reuse(path)) {
                reused_ = true;
                parent.size += node->size;
                parent.files += node->fileCount;
                totalBytes_ += node->size;
                totalFiles_ += node->fileCount;
                if (node->size >= options_.minNodeSize) parent.children.push_back(std::move(*node));
                return;
            }
        }
        const int fd = reader_.openChild(parent.fd, name.c_str());
        if (fd < 0) return;
        Frame frame;
        frame.fd = fd;
        frame.path = std::move(path);
        frame.name = std::move(name);
        frame.makesNodes = makesNodes;
        frame.mount = mount;
        read(frame);
        stack_.push_back(std::move(frame));  // `parent` may move here: not used after this
    }

    void finish() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        reader_.close(frame.fd);

        Node node;
        node.name = std::move(frame.name);
        node.size = frame.size;
        node.isDirectory = true;
        node.children = std::move(frame.children);
        node.sortChildren();
        node.fileCount = frame.files;
        node.isWorktree = frame.isWorktree;

        if (stack_.empty()) {
            result_ = std::move(node);
            return;
        }
        Frame& parent = stack_.back();
        parent.size += node.size;
        parent.files += node.fileCount;
        if (node.size >= options_.minNodeSize && frame.makesNodes) parent.children.push_back(std::move(node));
    }

    const DiskScanner::Options& options_;
    FolderReader& reader_;
    std::vector<Frame> stack_;
    std::vector<FolderEntry> batch_;
    Node result_;
    int64_t totalFiles_ = 0;
    int64_t totalBytes_ = 0;
    int64_t counter_ = 0;
    bool cancelled_ = false;
    bool reused_ = false;
    bool newLinkSeen_ = false;  // from then on nothing is reused
};

}  // namespace

std::optional<DiskScanner::Result> DiskScanner::scan(const std::string& root, const Options& options) {
    auto reader = Platform::makeFolderReader();
    return scan(root, options, *reader);
}

std::optional<DiskScanner::Result> DiskScanner::scan(const std::string& root, const Options& options,
                                                     Platform::FolderReader& reader) {
    const Platform::IdleIOPriority priority(options.throttleIO);
    Platform::raiseDescriptorLimit(kDescriptorCeiling);
    Walk walk(options, reader);
    auto result = walk.run(root);
    if (!result || !walk.reusedAcrossNewLink()) return result;
    // Rare (a hard link made since the reused subtrees were read): read it all again.
    DiskScanner::Options full = options;
    full.reuse = nullptr;
    return Walk(full, reader).run(root);
}

}  // namespace marrowfen
