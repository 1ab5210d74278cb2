/*
 * Checks the rules behind an item row: how it looks under the pointer or while busy, what its
 * trash action and menu say, and where "Show in Folders" leads. They are plain functions from
 * inputs to values, so the tests need no window. Whether an item lies inside the Trash is decided
 * once by the cleanup runner, and that single answer selects the wording and the symbol. The
 * subtitle of large files is checked here as well, with the present time and the home folder
 * passed in.
 */
#include <QtTest>

#include <optional>

#include "app/model/cleanup_runner.h"
#include "app/presenters/item_row.h"
#include "app/presenters/large_files.h"

using namespace marrowfen;
namespace R = marrowfen::ItemRowRules;

// Registers the optional with Qt's meta-type system so that it can be a test data column. The
// macro belongs at global scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(std::optional<bool>)

Q_DECLARE_METATYPE(std::optional<QDateTime>)

class ItemRowTest : public QObject {
    Q_OBJECT
private slots:
    // pointer in/out × busy × chevron none/false/true, and the forced hover look.
    void look_data() {
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<std::optional<bool>>("chevron");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("stripOnHover");
        QTest::addColumn<double>("sizeOpacity");
        QTest::addColumn<bool>("column");
        QTest::addColumn<double>("chevronOpacity");
        const std::optional<bool> none;
        for (bool pointer : {false, true}) {
            for (bool busy : {false, true}) {
                // The strip is shown under the pointer or while the row is busy, and the size
                // gives way to it: opacity 0 with the strip, 1 without. `stripOnHover` follows the
                // pointer alone, so a busy row with the pointer outside expects strip true and
                // stripOnHover false.
                const bool strip = pointer || busy;
                const QByteArray name = QByteArray(pointer ? "pointer in" : "pointer out") + (busy ? ", busy" : "");
                QTest::addRow("%s, no chevron", name.data())
                    << pointer << false << busy << none << strip << pointer << (strip ? 0.0 : 1.0) << false << 0.0;
                // The chevron has three states. Without a value there is no column; false keeps
                // the column but leaves it invisible, so that rows line up; true shows it until
                // the strip takes over.
                QTest::addRow("%s, hidden chevron", name.data()) << pointer << false << busy << std::optional(false)
                                                                 << strip << pointer << (strip ? 0.0 : 1.0) << true << 0.0;
                QTest::addRow("%s, chevron", name.data()) << pointer << false << busy << std::optional(true) << strip
                                                          << pointer << (strip ? 0.0 : 1.0) << true
                                                          << (strip ? 0.0 : 1.0);
            }
        }
        // The forced look must equal that of a real pointer although the pointer is out: strip
        // shown, size and chevron faded to 0.
        QTest::addRow("forced hover") << false << true << false << std::optional(true) << true << true << 0.0 << true
                                      << 0.0;
    }

    void look() {
        QFETCH(bool, pointer);
        QFETCH(bool, forced);
        QFETCH(bool, busy);
        QFETCH(std::optional<bool>, chevron);
        const R::Look look = R::look(pointer, forced, busy, chevron);
        QTEST(look.stripShown, "strip");
        // Only a busy row spins; hovering, real or forced, shows the strip without the spinner.
        QCOMPARE(look.spinner, busy);
        QTEST(look.stripOnHover, "stripOnHover");
        QCOMPARE(look.hovered, pointer || forced);
        QTEST(look.sizeOpacity, "sizeOpacity");
        QTEST(look.chevronColumn, "column");
        QTEST(look.chevronOpacity, "chevronOpacity");
    }

    void customButton() {
        // The custom button needs both a title and the flag; either one missing hides it.
        QVERIFY(R::showsCustomButton(QStringLiteral("Prune"), true));
        QVERIFY(!R::showsCustomButton(QStringLiteral("Prune"), false));
        QVERIFY(!R::showsCustomButton(QString(), true));
    }

    // The strip's help and the menu's last item, by where the item lies.
    void trashRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("trash");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("symbol");
        const QString trash = QStringLiteral("/home/a/.local/share/Trash");
        const QString del = QStringLiteral("Delete permanently…");
        // The menu title differs from the help text in the capital P, so the two are separate
        // strings.
        const QString delMenu = QStringLiteral("Delete Permanently…");
        const QString move = QStringLiteral("Move to Trash…");
        QTest::addRow("below the Trash") << trash + "/files/old.iso" << trash << del << delMenu << "delete_forever";
        QTest::addRow("directly below") << trash + "/files" << trash << del << delMenu << "delete_forever";
        // Only items below the Trash are deleted for good. The Trash folder itself, with or
        // without a trailing slash, does not count as inside.
        QTest::addRow("the Trash itself") << trash << trash << move << move << "delete";
        QTest::addRow("the Trash with a slash") << trash + "/" << trash << move << move << "delete";
        // "Trashy" begins with the same letters as "Trash", so a bare prefix test would match it.
        // The match has to end at a path separator.
        QTest::addRow("a sibling named alike") << QStringLiteral("/home/a/.local/share/Trashy/x") << trash << move
                                               << move << "delete";
        QTest::addRow("elsewhere") << QStringLiteral("/home/a/Downloads/x.iso") << trash << move << move << "delete";
        // With no Trash folder nothing is inside it. Without that case, an empty path plus "/"
        // would be a prefix of "/x" and of every other absolute path.
        QTest::addRow("no Trash folder") << QStringLiteral("/x") << QString() << move << move << "delete";
    }

    void trashRule() {
        QFETCH(QString, path);
        QFETCH(QString, trash);
        const bool inside = CleanupRunner::insideTrash(path, trash);
        QTEST(R::trashHelp(inside), "help");
        QTEST(R::trashMenuTitle(inside), "menu");
        QTEST(R::trashSymbol(inside), "symbol");
    }

    void showInFolders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<QString>("target");
        QTest::addRow("a folder opens itself") << "/home/a/Movies" << true << "/home/a/Movies";
        QTest::addRow("a file opens its folder") << "/home/a/Movies/x.mkv" << false << "/home/a/Movies";
        // Cutting "/swapfile" at its last slash leaves an empty string, so the root has to come
        // out as "/".
        QTest::addRow("a file under the root") << "/swapfile" << false << "/";
    }

    void showInFolders() {
        QFETCH(QString, path);
        QFETCH(bool, isDirectory);
        QTEST(R::foldersTarget(path, isDirectory), "target");
    }

    void showInFoldersOffered() {
        // In the folders tab the entry would lead to where the user already is, and menu() leaves
        // it out there as well.
        QVERIFY(!R::offersShowInFolders(Tab::folders));
        QVERIFY(R::offersShowInFolders(Tab::overview));
        QVERIFY(R::offersShowInFolders(Tab::files));
        QVERIFY(R::offersShowInFolders(Tab::developer));
        QCOMPARE(R::revealTitle(), QStringLiteral("Show in File Manager"));
    }

    void menu() {
        // Flattens the entries to "id:title" so that order and wording are compared in one go. A
        // divider has no title and shows as "divider:".
        auto ids = [](const std::vector<R::MenuEntry>& entries) {
            QStringList out;
            for (const auto& e : entries) out << e.id + ":" + e.title;
            return out;
        };
        QCOMPARE(ids(R::menu(Tab::files, true, false)),
                 (QStringList{"reveal:Show in File Manager", "showInFolders:Show in Folders", "copyPath:Copy Path",
                              "divider:", "trash:Move to Trash…"}));
        QCOMPARE(ids(R::menu(Tab::folders, true, true)),
                 (QStringList{"reveal:Show in File Manager", "copyPath:Copy Path", "divider:",
                              "trash:Delete Permanently…"}));
        // The second argument decides whether there is a trash item at all. When it is false the
        // divider goes too, so the menu does not end in a line, and the third argument has no
        // effect.
        QCOMPARE(ids(R::menu(Tab::overview, false, true)),
                 (QStringList{"reveal:Show in File Manager", "showInFolders:Show in Folders", "copyPath:Copy Path"}));
    }

    void fileSubtitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QDateTime>>("modified");
        QTest::addColumn<QString>("subtitle");
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        // The item's own name is left out: only its folder is shown, and the home folder itself
        // shortens to "~".
        QTest::addRow("in the home folder") << "/home/a/x.iso" << std::optional(now.addSecs(-3 * 3600)) << "~ · 3 hours ago";
        QTest::addRow("below home") << "/home/a/Movies/x.mkv" << std::optional(now.addSecs(-30))
                                    << "~/Movies · just now";
        // Without a date the separator dot is dropped along with the age.
        QTest::addRow("no date") << "/home/a/Movies/x.mkv" << std::optional<QDateTime>() << "~/Movies";
        QTest::addRow("outside home") << "/var/lib/big.img" << std::optional<QDateTime>() << "/var/lib";
        QTest::addRow("under the root") << "/swapfile" << std::optional<QDateTime>() << "/";
    }

    void fileSubtitle() {
        QFETCH(QString, path);
        QFETCH(std::optional<QDateTime>, modified);
        // Must be the same moment as in fileSubtitle_data(), as the dates in the rows are offsets
        // from it.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QTEST(LargeFiles::subtitle(path, modified, now, QStringLiteral("/home/a")), "subtitle");
    }
};

QTEST_GUILESS_MAIN(ItemRowTest)
#include "item_row_test.moc"
