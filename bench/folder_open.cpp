// Opening a folder of 5,000 child nodes in the Folders tab's child list: the reset plus the
// roles of the rows a first frame shows (about 20), then every row as a full scroll would read
// them, with the resident memory the list adds.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>

#include "app/presenters/folder_browser.h"

using namespace marrowfen;

namespace {
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void readRows(const FolderChildList& list, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int role = FolderChildList::NameRole; role <= FolderChildList::FractionRole; ++role)
            (void)list.data(list.index(row), role);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->root.name = "/home/sam";
    snapshot->root.isDirectory = true;
    Node big;
    big.name = "big";
    big.isDirectory = true;
    for (int i = 0; i < 5000; ++i) {
        Node child;
        child.name = "file-" + std::to_string(i) + ".bin";
        child.size = 25'000'000 + (5000 - i);
        child.modified = Date::fromUnix(1'700'000'000 + i);
        big.size += child.size;
        big.children.push_back(std::move(child));
    }
    snapshot->root.size = big.size;
    snapshot->root.children.push_back(std::move(big));
    std::shared_ptr<const Snapshot> shown = snapshot;
    const Node* folder = shown->node("/home/sam/big");

    FolderChildList list;
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    list.show(shown, folder, "/home/sam/big", QDateTime::currentDateTime());
    readRows(list, 20);
    const double first = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    readRows(list, list.rowCount());
    const double all = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("rows %d: open and first 20 rows %.3f ms, all rows %.3f ms, list adds %ld KiB\n", list.rowCount(),
                first, all, residentKiB() - before);
    return 0;
}
