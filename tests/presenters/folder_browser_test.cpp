/*
 * Checks how a folder path turns into what the folder tab shows: the place, its title, the back
 * target and the rows of the child list. The helpers build a small tree in memory, where a
 * folder's size is the sum of its children plus bytes that no child accounts for, so the expected
 * sizes and fractions can be worked out by hand. Places are checked with that tree under a home
 * folder and under "/", because joining a child to "/" must not double the slash.
 */
#include <QAbstractItemModelTester>
#include <QtTest>

#include "app/presenters/folder_browser.h"
#include "core/paths.h"

using namespace marrowfen;

namespace {

Node file(std::string name, int64_t size) {
    Node node;
    node.name = std::move(name);
    node.size = size;
    // Three days before 1'800'000'000, the moment childList() passes to show() as the present.
    // Changing one without the other breaks the expected "Modified 3 days ago".
    node.modified = Date::fromUnix(1'800'000'000 - 3 * 86400);
    return node;
}

Node folder(std::string name, std::vector<Node> children, int64_t extra = 0) {
    Node node;
    node.name = std::move(name);
    node.isDirectory = true;
    // `extra` counts bytes that have no child node. The sum has to be taken before the children
    // are moved into the node, since the vector must not be read after that. Folder a comes to 50
    // + 900 + 100 = 1050.
    node.size = extra;
    for (const Node& child : children) node.size += child.size;
    node.children = std::move(children);
    node.sortChildren();
    return node;
}

// root/a/b/big.iso, root/a/notes.txt, root/small (only small items), root/top.bin
Snapshot tree(const std::string& root) {
    Node b = folder("b", {file("big.iso", 900)});
    Node a = folder("a", {std::move(b), file("notes.txt", 100)}, 50);
    Node small = folder("small", {}, 30);
    Snapshot snapshot;
    // The root totals 1050 + 30 + 20 = 1100, which is the divisor in the fraction check of
    // childList().
    snapshot.root = folder(root, {std::move(a), std::move(small), file("top.bin", 20)});
    return snapshot;
}

std::string join(const std::string& root, const std::string& rest) { return Folders::childPath(root, rest); }

}  // namespace

class FolderBrowserTest : public QObject {
    Q_OBJECT
private slots:
    // The folder path → what the tab shows, on a home-folder tree and on a whole-disk one.
    void place_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("folderPath");  // "@" stands for the root
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("atRoot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("back");
        for (const char* root : {"/home/sam", "/"}) {
            const std::string r = root;
            const QString home = r == "/" ? QStringLiteral("Entire disk") : QStringLiteral("Home folder");
            const QString a = QString::fromStdString(join(r, "a"));
            const QString ab = QString::fromStdString(join(r, "a/b"));
            const QString rq = QString::fromStdString(r);
            QTest::addRow("%s: unset", root) << rq << "" << rq << true << home << "";
            QTest::addRow("%s: the root", root) << rq << rq << rq << true << home << "";
            QTest::addRow("%s: a", root) << rq << a << a << false << "a" << rq;
            QTest::addRow("%s: a/b", root) << rq << ab << ab << false << "b" << a;
            QTest::addRow("%s: outside the tree", root) << rq << "/srv/elsewhere" << rq << true << home << "";
            // Neither "gone" nor its child exists, so the place falls back to the root, title and
            // missing back target included, just as for a path outside the tree.
            QTest::addRow("%s: stale", root) << rq << QString::fromStdString(join(r, "gone/away")) << rq << true
                                             << home << "";
            // A file that is in the tree keeps its own path and title and is not replaced by the
            // root or by its parent. Going back from it leads to the folder that holds it.
            QTest::addRow("%s: a file is no folder to show", root)
                << rq << QString::fromStdString(join(r, "top.bin")) << QString::fromStdString(join(r, "top.bin"))
                << false << "top.bin" << rq;
        }
    }

    void place() {
        QFETCH(QString, root);
        QFETCH(QString, folderPath);
        const Snapshot snapshot = tree(root.toStdString());
        const Folders::Place place = Folders::place(snapshot, folderPath.toStdString());
        QTEST(QString::fromStdString(place.path), "shown");
        QTEST(place.atRoot, "atRoot");
        QVERIFY(place.node);
        QTEST(Folders::title(place, snapshot.rootPath()), "title");
        // The back target is asked for only below the root. At the root a null QString is compared
        // with the empty string of the row, and QString treats the two as equal.
        const QString back =
            place.atRoot ? QString() : QString::fromStdString(Folders::backTarget(place.path, snapshot.rootPath()));
        QTEST(back, "back");
    }

    void childPaths() {
        QCOMPARE(Folders::childPath("/", "home"), std::string("/home"));
        QCOMPARE(Folders::childPath("/home/sam", "a"), std::string("/home/sam/a"));
        // A trailing slash on the parent is not doubled, the same rule that keeps "/" plus "home"
        // at "/home".
        QCOMPARE(Folders::childPath("/home/sam/", "a"), std::string("/home/sam/a"));
        QCOMPARE(Folders::backTarget("/home", "/"), std::string("/"));
        // An empty total gives 0 and not the NaN that dividing 0.0 by 0.0 would produce.
        QCOMPARE(Folders::fraction(0, 0), 0.0);
        QCOMPARE(Folders::fraction(25, 100), 0.25);
        QCOMPARE(Folders::smallItemsLabel(true), QStringLiteral("Other small items"));
        QCOMPARE(Folders::smallItemsLabel(false), QStringLiteral("Only small items, each under 20 MB"));
    }

    // The child list under the whole-disk root: paths without "//", roles as the rows need.
    void childList() {
        auto snapshot = std::make_shared<const Snapshot>(tree("/"));
        FolderChildList list;
        // The tester listens to the model's signals and checks its consistency through each show()
        // below, reporting a violation as a test failure. It is declared after the list, so it is
        // destroyed first.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        // The node passed must belong to the snapshot passed with it, and the path must be that
        // node's path, as the row paths are built from it.
        list.show(snapshot, &snapshot->root, "/", now);
        QCOMPARE(list.rowCount(), 3);
        auto at = [&](int row, int role) { return list.data(list.index(row), role); };
        QCOMPARE(at(0, FolderChildList::NameRole).toString(), QStringLiteral("a"));
        QCOMPARE(at(0, FolderChildList::PathRole).toString(), QStringLiteral("/a"));
        QCOMPARE(at(0, FolderChildList::OpensRole).toBool(), true);
        QCOMPARE(at(0, FolderChildList::SubtitleRole).toString(), QString());
        QCOMPARE(at(1, FolderChildList::NameRole).toString(), QStringLiteral("small"));
        // "small" has no child nodes, so there is nothing to open, yet it still counts as a
        // directory.
        QCOMPARE(at(1, FolderChildList::OpensRole).toBool(), false);
        QCOMPARE(at(1, FolderChildList::IsDirectoryRole).toBool(), true);
        QCOMPARE(at(2, FolderChildList::PathRole).toString(), QStringLiteral("/top.bin"));
        QCOMPARE(at(2, FolderChildList::SubtitleRole).toString(), QStringLiteral("Modified 3 days ago"));
        // The fraction is the share of the shown folder's whole size, 20 of 1100, not of the
        // largest row, which would be 20 of 1050.
        QCOMPARE(at(2, FolderChildList::FractionRole).toDouble(), 20.0 / 1100.0);
        const Node* small = snapshot->node("/small");
        QVERIFY(small);
        list.show(snapshot, small, "/small", now);
        QCOMPARE(list.rowCount(), 0);
        // No child takes a part of the 30 bytes, so all of them are unlisted. This is how a folder
        // can have a size and still show no rows.
        QCOMPARE(small->unlistedSize(), 30);
        list.show(nullptr, nullptr, {}, {});
        QCOMPARE(list.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(FolderBrowserTest)
#include "folder_browser_test.moc"
