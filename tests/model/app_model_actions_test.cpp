// Every clean-up that deletes or moves files itself, against real files in a temporary home:
// the Trash, device backups, worktrees, catalogue folders, single items and moves to the Trash.
#include <QDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>

#include "cleanup_rig.h"
#include "core/git_worktrees.h"

using namespace marrowfen;
using marrowfen::testing::args;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::Rig;
using marrowfen::testing::runGit;
using marrowfen::testing::snapshotOf;
namespace fs = std::filesystem;

// Takes clean-ups from their card to their result. A confirm call on the runner puts up a card,
// rig.confirm() accepts it, rig.finishRun() sees a background run through, and then the message,
// the disk and the snapshot are compared. The files on disk have a few kilobytes at most while the
// snapshots claim gigabytes, so the sizes in texts come from the snapshot or the arguments and not
// from the disk. Refusals are checked by their message and by the files that must still be there.
// rig.runner records the outside tools the model starts; runGit() prepares repositories without
// appearing in that record.
Q_DECLARE_METATYPE(std::optional<int64_t>)

namespace {

// Lists the direct entries by name, hidden ones included. A folder that is missing or can't be
// read gives an empty set, because the error is swallowed, so a test that needs the folder to
// exist checks that separately.
std::set<std::string> names(const std::string& folderPath) {
    std::set<std::string> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderPath, error)) out.insert(entry.path().filename().string());
    return out;
}

// A Trash with a file, a folder and a hidden item, each with its record; the snapshot shows
// it at 2 GB.
void fillTrash(Rig& rig) {
    // One record per item, named after it with .trashinfo added. The hidden item is there because
    // a listing that skips dot files would leave it behind.
    for (const std::string name : {"report.pdf", ".hidden"}) {
        rig.h.tree.file("home/.local/share/Trash/files/" + name, 4096);
        rig.h.tree.text("home/.local/share/Trash/info/" + name + ".trashinfo", "[Trash Info]\nPath=/x\n");
    }
    // A folder with contents and a space in its name, so the deletion has to go down into it.
    rig.h.tree.file("home/.local/share/Trash/files/old project/src/main.c", 4096);
    rig.h.tree.text("home/.local/share/Trash/info/old project.trashinfo", "[Trash Info]\nPath=/y\n");
    // The snapshot knows report.pdf alone, while the disk holds three items. Emptying must
    // therefore go by the disk. The tree adds up to 5 GB: 2 GB in the Trash and 3 GB in Videos.
    Node trash = folder("Trash", {folder("files", {file("report.pdf", 2'000'000'000)})});
    marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {folder(".local", {folder("share", {trash})}),
                                                             folder("Videos", {file("a.mkv", 3'000'000'000)})})));
}

}  // namespace

class AppModelActionsTest : public QObject {
    Q_OBJECT

private slots:
    // Emptying removes what is inside files and info and leaves the two folders themselves in
    // place.
    void emptyTrashClearsFilesAndInfo() {
        Rig rig;
        fillTrash(rig);
        const std::string trash = rig.home(".local/share/Trash");
        rig.model.cleanups()->confirmEmptyTrash();
        // The size is the snapshot's 2,000,000,000 bytes in decimal units.
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->subject, QString::fromUtf8("Everything in the Trash \u00B7 2 GB"));
        rig.confirm();
        // The run is registered under the fixed identifier "trash" as soon as the card is
        // confirmed, before any result is in.
        QVERIFY(rig.model.cleanups()->running().count("trash"));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Emptied the Trash.");
        QVERIFY(names(trash + "/files").empty());
        QVERIFY(names(trash + "/info").empty());  // no record outlives its item
        // Needed beside the two checks above, since names() is empty for a missing folder as well.
        QVERIFY(fs::is_directory(trash + "/files") && fs::is_directory(trash + "/info"));
        QVERIFY(rig.model.snapshots()->shown()->node(trash) == nullptr);
        // Of 5 GB the 2 GB of the Trash are taken off; the bound leaves 1 MB above the remaining 3
        // GB.
        QVERIFY(rig.model.snapshots()->shown()->root.size < 3'001'000'000);
        QVERIFY(rig.runner->calls().empty());  // no outside tool
    }

    // A device backup is deleted as a whole folder, and its parent stays for the other backups.
    void deleteBackup() {
        Rig rig;
        const std::string backup = rig.home(".local/share/MobileSync/Backup/00008110");
        rig.h.tree.file("home/.local/share/MobileSync/Backup/00008110/Manifest.db", 4096);
        DeviceBackup record;
        record.path = backup;
        record.name = "Ann's phone";
        // Claimed by the record; the folder on disk has one file of 4096 bytes.
        record.size = 64'000'000'000;
        // 100 days of 86,400 seconds before the rig's clock, a little over three months, which the
        // card words as "3 months ago". Taking the rig's clock keeps the text independent of the
        // real date.
        record.lastBackup = rig.h.clock->now().adding(-100 * 86'400.0);
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {file("x", 64'000'000'000)})));

        rig.model.cleanups()->confirmDeleteBackup(record);
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->title, "Delete this backup?");
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->detail, std::optional<QString>("Last backed up 3 months ago"));
        rig.confirm();
        // A backup runs under its path, so several backups can be told apart.
        QVERIFY(rig.model.cleanups()->running().count(backup));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Deleted the backup of Ann's phone.");
        QVERIFY(!fs::exists(backup));
        QVERIFY(fs::exists(rig.home(".local/share/MobileSync/Backup")));
    }

    // Each row names a path in the home folder, the message expected, and whether the path is gone
    // afterwards.
    void deleteItemAndRefusals_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("gone");
        QTest::addRow("a file") << "Downloads/big.iso" << "Deleted big.iso." << true;
        QTest::addRow("a protected folder") << "Documents"
                                            << "Marrowfen didn't delete anything: ~/Documents is a protected folder."
                                            << false;
        // The link points outside the home folder to a folder with a file in it, which a deletion
        // that followed the link would reach.
        QTest::addRow("a symbolic link") << "Downloads/link"
                                         << "Marrowfen didn't delete anything: ~/Downloads/link is a symbolic link."
                                         << false;
    }
    // The refusals come as the message after confirming; the card itself is confirmed in all three
    // rows.
    void deleteItemAndRefusals() {
        QFETCH(QString, relative);
        QFETCH(QString, message);
        QFETCH(bool, gone);
        Rig rig;
        rig.h.tree.file("home/Downloads/big.iso", 4096);
        rig.h.tree.file("home/Documents/thesis.odt", 4096);
        rig.h.tree.file("elsewhere/keep.txt", 10);
        rig.h.tree.symlink(rig.h.tree.at("elsewhere"), "home/Downloads/link");
        const std::string path = rig.home(relative.toStdString());
        rig.model.cleanups()->confirmDelete(path, QString::fromStdString(Paths::lastComponent(path)), 4096,
                                "This removes it for good.");
        rig.confirm();
        rig.finishRun();
        // "-" stands for no message at all, so a missing message shows up as a plain mismatch.
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), message);
        // symlink_status looks at the link itself. Following it would test the folder it points
        // to, which would not tell whether the link was deleted.
        QCOMPARE(!fs::exists(fs::symlink_status(path)), gone);
        // Checked in every row, whichever path was asked for, so damage to a neighbour shows too.
        QVERIFY(fs::exists(rig.h.tree.at("elsewhere/keep.txt")));
        QVERIFY(fs::exists(rig.home("Documents/thesis.odt")));
    }

    // "Delete Permanently…" on an item of the Trash takes its .trashinfo with it; the Trash's
    // own folders are not offered (the guard refuses them too: see the core's tests).
    void deletingATrashItemRemovesItsInfo() {
        // The item and its record lie in two folders, so both have to go; a record left alone
        // would describe an item that no longer exists.
        Rig rig;
        fillTrash(rig);
        const std::string trash = rig.home(".local/share/Trash");
        const QString item = QString::fromStdString(trash + "/files/report.pdf");
        QVERIFY(rig.model.cleanups()->offersRemoval(item));
        rig.model.cleanups()->confirmDelete(item, "report.pdf", 4096, "This removes it for good.");
        rig.confirm();
        // Polled, as the deletion goes on after confirm() returns. The record has a poll of its
        // own because it need not go at the same moment as the item.
        QTRY_VERIFY(!fs::exists(trash + "/files/report.pdf"));
        QTRY_VERIFY(!fs::exists(trash + "/info/report.pdf.trashinfo"));
        // The records of the other two items are untouched.
        QCOMPARE(names(trash + "/info"), (std::set<std::string>{".hidden.trashinfo", "old project.trashinfo"}));

        // The empty string stands for the Trash folder itself. A single record is not offered
        // either, since removing it would part it from its item.
        for (const char* own : {"", "/files", "/info", "/info/.hidden.trashinfo"})
            QVERIFY2(!rig.model.cleanups()->offersRemoval(QString::fromStdString(trash + own)), own);
        // Asked all the same, the runner shows no card for it.
        rig.model.cleanups()->confirmDelete(QString::fromStdString(trash + "/files"), "files", 4096, "");
        // With no card there is nothing to confirm, so the request ends here; the listings below
        // show the other items and records still in place.
        QVERIFY(!rig.model.cleanups()->confirmation()->active());
        QCOMPARE(names(trash + "/files"), (std::set<std::string>{".hidden", "old project"}));
        QCOMPARE(names(trash + "/info"), (std::set<std::string>{".hidden.trashinfo", "old project.trashinfo"}));
    }

    // A row's removal: for good inside the Trash, to the Trash elsewhere, none for the Trash's
    // own folders; each asks with its own card.
    void removalGoesAsTheItemLies() {
        // removalKind() and the card must agree: the kind tells what a row offers, and
        // confirmRemoval() has to ask with the card that fits it.
        Rig rig;
        fillTrash(rig);
        rig.h.tree.file("home/Videos/a.mkv", 4096);
        const std::string trash = rig.home(".local/share/Trash");
        CleanupRunner& runner = *rig.model.cleanups();
        ConfirmationCard& card = *runner.confirmation();
        // The four cases are an item inside the Trash, an item elsewhere, and two of the Trash's
        // own folders.
        const struct {
            std::string path;
            CleanupRunner::RemovalKind kind;
            QString title;  // the card's, empty for none
        } cases[] = {
            {trash + "/files/report.pdf", CleanupRunner::DeletePermanently, "Delete permanently?"},
            {rig.home("Videos/a.mkv"), CleanupRunner::MoveToTrash, "Move to Trash?"},
            {trash + "/files", CleanupRunner::NoRemoval, ""},
            {trash, CleanupRunner::NoRemoval, ""},
        };
        for (const auto& c : cases) {
            const QString path = QString::fromStdString(c.path);
            QCOMPARE(runner.removalKind(path), c.kind);
            // Called for the NoRemoval cases as well, where no card may appear.
            runner.confirmRemoval(path, QStringLiteral("item"), 4096);
            QCOMPARE(card.active(), !c.title.isEmpty());
            if (card.active()) QCOMPARE(card.property("title").toString(), c.title);
            // Clears the card so that the next case starts without one; otherwise a NoRemoval case
            // would find the card of the case before. Nothing is confirmed, so the files stay.
            card.cancel();
        }
    }

    // A card acts once: confirming again, also after the run and a new file at the same path,
    // deletes nothing.
    void aConfirmationActsOnce() {
        // Uses card.confirm() directly, because it presses again when no card is up.
        Rig rig;
        rig.h.tree.file("home/Downloads/big.iso", 4096);
        const std::string path = rig.home("Downloads/big.iso");
        ConfirmationCard& card = *rig.model.cleanups()->confirmation();
        rig.model.cleanups()->confirmDelete(path, "big.iso", 4096, "This removes it for good.");
        card.confirm();
        // Were the card still there while the action runs, a double click would start the deletion
        // twice.
        QVERIFY(!card.active());  // cleared before the action ran
        card.confirm();           // a second press finds no card
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Deleted big.iso.");
        rig.h.tree.file("home/Downloads/big.iso", 10);  // a new download under the same name
        // Cleared so that a message from the third press would be noticed at the end.
        rig.model.cleanups()->setMessage(std::nullopt);
        card.confirm();
        // Three signs that the last press did nothing: no run under this path, the new file still
        // there, and no message.
        QVERIFY(!rig.model.cleanups()->running().count(path));
        QVERIFY(fs::exists(path));
        QVERIFY(!marrowfen::testing::message(rig.model));
    }

    // Emptying a catalogue folder deletes what is inside and keeps the folder.
    void catalogueEmptying() {
        Rig rig;
        rig.h.tree.file("home/.cache/pip/http/a.bin", 4096);
        rig.h.tree.file("home/.cache/pip/wheels/b.whl", 4096);
        // pip is the one item with a size in this snapshot, so the total falls to 0 once it is
        // cleaned.
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {folder(".cache", {file("pip", 900'000'000)})})));
        DevTools::FoundCleanup found;
        found.target.id = "pip";
        found.target.title = "pip cache";
        found.target.advice = "Packages download again when needed.";
        // Selects deletion by the app itself; no outside tool is named.
        found.target.action = CleanupTarget::DeleteContents{};
        found.path = rig.home(".cache/pip");
        found.size = 900'000'000;

        rig.model.cleanups()->confirmCleanup(found);
        // The note is put together from the path, shortened with ~, and the target's advice.
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->note,
                 "Permanently deletes everything inside ~/.cache/pip. Packages download again when needed.");
        rig.confirm();
        // Catalogue clean-ups run under the target's id, unlike single items, which run under
        // their path.
        QVERIFY(rig.model.cleanups()->running().count("pip"));
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Cleaned pip cache.");
        QVERIFY(fs::is_directory(found.path));
        QVERIFY(names(found.path).empty());
        QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(0));
    }

    // The folder itself is tested before anything is listed: a catalogue folder that is a
    // link to somewhere else is refused whole.
    void catalogueFolderThatIsALinkDeletesNothing() {
        // Listing first would go through the link: the entries of elsewhere/precious are ordinary
        // files, and nothing about them would show that they lie outside the cache.
        Rig rig;
        rig.h.tree.file("elsewhere/precious/data.bin", 4096);
        rig.h.tree.mkdir("home/.cache");
        rig.h.tree.symlink(rig.h.tree.at("elsewhere/precious"), "home/.cache/pip");
        DevTools::FoundCleanup found;
        found.target.id = "pip";
        found.target.title = "pip cache";
        found.target.action = CleanupTarget::DeleteContents{};
        found.path = rig.home(".cache/pip");
        found.size = 900'000'000;
        rig.model.cleanups()->confirmCleanup(found);
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 "Marrowfen didn't delete anything: ~/.cache/pip is a symbolic link.");
        QVERIFY(fs::exists(rig.h.tree.at("elsewhere/precious/data.bin")));
        // The link itself is left too, not just the folder it points to.
        QVERIFY(fs::is_symlink(found.path));
    }

    // A user folder configured inside a cache, at any depth, keeps the whole emptying from
    // starting: nothing goes, and the line says why.
    void refusedEmptyingDeletesNothingAndSaysSo_data() {
        // In the first row the protected folder is a direct entry of the cache. In the second it
        // lies one level further down, where a check of the direct entries alone would miss it.
        QTest::addColumn<QString>("templates");
        QTest::addRow("an entry of the cache") << ".cache/thing/templates";
        QTest::addRow("deeper inside") << ".cache/thing/deep/templates";
    }
    void refusedEmptyingDeletesNothingAndSaysSo() {
        QFETCH(QString, templates);
        // The rig is given a user folder setting that places the templates folder inside the
        // cache.
        Rig rig("XDG_TEMPLATES_DIR=\"$HOME/" + templates.toStdString() + "\"\n");
        rig.h.tree.file("home/" + templates.toStdString() + "/t.odt", 4096);
        // An ordinary entry beside the protected one. It must survive as well, which shows that
        // the check comes before the first deletion and does not merely skip the protected entry.
        rig.h.tree.file("home/.cache/thing/other/blob", 4096);
        DevTools::FoundCleanup found;
        found.target.id = "thing";
        found.target.title = "Thing cache";
        found.target.action = CleanupTarget::DeleteContents{};
        found.path = rig.home(".cache/thing");
        found.size = 900'000'000;
        rig.model.cleanups()->confirmCleanup(found);
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 "Marrowfen didn't delete anything: ~/.cache/thing holds a protected folder.");
        QVERIFY(fs::exists(rig.home(templates.toStdString() + "/t.odt")));
        QVERIFY(fs::exists(rig.home(".cache/thing/other/blob")));
    }

    // Follows one move through the card, the message, the Trash on disk and the snapshot.
    void moveToTrash() {
        Rig rig;
        rig.h.tree.file("home/Downloads/movie.mkv", 4096);
        // 4.2 GB and 1 GB make 5.2 GB. keep.iso exists in the snapshot alone and gives the total
        // something to fall back to.
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {folder("Downloads", {file("movie.mkv", 4'200'000'000),
                                                                                      file("keep.iso", 1'000'000'000)})})));
        const std::string path = rig.home("Downloads/movie.mkv");
        // Both counters are noted before the card is shown, so the differences below cover the
        // card and the move together.
        const int64_t revision = rig.model.snapshots()->revision();
        const int reads = rig.h.volumeReads;
        rig.model.cleanups()->confirmTrash(FileItem{path, 4'200'000'000, std::nullopt});
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->subject, QString::fromUtf8("movie.mkv \u00B7 4.2 GB"));
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->detail, std::optional<QString>("~/Downloads/movie.mkv"));
        rig.confirm();
        // At once, on the main thread, without a running identifier.
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 QString::fromUtf8("Moved \u201Cmovie.mkv\u201D to the Trash. Empty it to free 4.2 GB."));
        // Empty straight after confirming, without finishRun(), because the move is already done.
        QVERIFY(rig.model.cleanups()->running().empty());
        QVERIFY(!fs::exists(path));
        const std::string trash = rig.home(".local/share/Trash");
        QVERIFY(fs::exists(trash + "/files/movie.mkv"));
        // The record has to name the original place, or the item could not be put back from the
        // Trash.
        std::ifstream info(trash + "/info/movie.mkv.trashinfo");
        std::string text((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
        QVERIFY(text.starts_with("[Trash Info]\n"));
        // Compared as written. The Trash format escapes special characters in paths, so this
        // relies on the temporary path having none.
        QVERIFY(text.find("Path=" + path) != std::string::npos);
        QVERIFY(text.find("DeletionDate=") != std::string::npos);
        // The snapshot shrinks by the item; the volume is read once, with nothing delayed.
        QCOMPARE(rig.model.snapshots()->revision(), revision + 1);
        QVERIFY(rig.model.snapshots()->shown()->node(path) == nullptr);
        // 5.2 GB less the 4.2 GB of the film. The space is not free yet, as the message says, but
        // the item has left its place in the tree.
        QCOMPARE(rig.model.snapshots()->shown()->root.size, int64_t(1'000'000'000));
        QCOMPARE(rig.h.volumeReads, reads + 1);
        // Runs in the background leave delayed volume refreshes behind; a move must leave no timer
        // waiting.
        QCOMPARE(rig.h.clock->pendingTimers(), size_t(0));
    }

    // Moving to the Trash may reach outside the home folder (on the same file system).
    void moveToTrashOutsideHome() {
        // The elsewhere folder is a sibling of the home folder in the same temporary tree, so the
        // item still goes to the Trash in the home folder.
        Rig rig;
        rig.h.tree.file("elsewhere/notes.txt", 4096);
        const std::string path = rig.h.tree.at("elsewhere/notes.txt");
        rig.model.cleanups()->confirmTrash(FileItem{path, 4096, std::nullopt});
        rig.confirm();
        // 4096 bytes are 4.096 KB in decimal units, shown as 4.1 KB.
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 QString::fromUtf8("Moved \u201Cnotes.txt\u201D to the Trash. Empty it to free 4.1 KB."));
        QVERIFY(!fs::exists(path));
        QVERIFY(fs::exists(rig.home(".local/share/Trash/files/notes.txt")));
        QVERIFY(fs::exists(rig.home(".local/share/Trash/info/notes.txt.trashinfo")));
    }

    // The first four rows are refused by the path rules. The last passes them and fails in the
    // move itself, so its text is the beginning of a message that goes on with a reason.
    void moveToTrashRefusals_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("message");
        QTest::addRow("protected folder") << "Documents" << "Marrowfen won't move ~/Documents: it is a protected folder.";
        QTest::addRow("home folder") << "" << "Marrowfen won't move ~: it is a protected folder.";
        QTest::addRow("folder holding one") << "work" << "Marrowfen won't move ~/work: it holds a protected folder.";
        QTest::addRow("symbolic link") << "Downloads/link" << "Marrowfen won't move ~/Downloads/link: it is a symbolic link.";
        QTest::addRow("missing item") << "Downloads/gone.iso"
                                      << QString::fromUtf8("Couldn't move \u201Cgone.iso\u201D to the Trash: ");
    }
    // One setup serves all rows, so every protected file is checked after every refusal.
    void moveToTrashRefusals() {
        QFETCH(QString, relative);
        QFETCH(QString, message);
        // Makes work/shared a user folder, which turns work into a folder that holds a protected
        // one without being protected itself.
        Rig rig("XDG_PUBLICSHARE_DIR=\"$HOME/work/shared\"\n");
        rig.h.tree.file("home/Documents/thesis.odt", 4096);
        rig.h.tree.file("home/work/shared/poster.pdf", 4096);
        rig.h.tree.file("elsewhere/keep.txt", 10);
        rig.h.tree.symlink(rig.h.tree.at("elsewhere"), "home/Downloads/link");
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {file("Documents", 2'000'000'000)})));
        const int64_t revision = rig.model.snapshots()->revision();
        // An empty entry stands for the home folder, whose path is used as it is, without a
        // separator added.
        const std::string path = relative.isEmpty() ? rig.h.home : rig.home(relative.toStdString());
        rig.model.cleanups()->confirmTrash(FileItem{path, 2'000'000'000, std::nullopt});
        rig.confirm();
        // A prefix is compared because the missing item's message ends with a reason that the row
        // leaves open.
        QVERIFY(marrowfen::testing::message(rig.model).value_or("-").startsWith(message));
        // Neither a refusal nor a failed move may take anything off the snapshot.
        QCOMPARE(rig.model.snapshots()->revision(), revision);
        QVERIFY(fs::exists(rig.home("Documents/thesis.odt")));
        QVERIFY(fs::exists(rig.home("work/shared/poster.pdf")));
        QVERIFY(fs::is_symlink(rig.home("Downloads/link")));
        // Also holds when no Trash folder was made at all, as names() gives an empty set then.
        QVERIFY(names(rig.home(".local/share/Trash/files")).empty());
    }

    // The user moves their documents during the session (the desktop rewrites user-dirs.dirs):
    // neither deleting nor moving the folder that now holds them takes them along.
    void aUserFolderMovedDuringTheSessionIsProtectedAtItsNewPlace() {
        // The list of protected folders has to be read afresh for an action; one kept from the
        // start of the session would still name work/docs and let the archive go.
        Rig rig("XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\n");
        rig.h.tree.file("home/work/docs/letter.odt", 4096);
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {file("archive", 2'000'000'000)})));
        rig.h.tree.mkdir("home/archive/2026");
        // Moves the documents two levels below archive, so the first request names a folder that
        // holds them only indirectly.
        fs::rename(rig.home("work/docs"), rig.home("archive/2026/docs"));
        // Written after the model was made and has its snapshot, as a change during the session
        // would be.
        rig.h.tree.text("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/archive/2026/docs\"\n");

        rig.model.cleanups()->confirmDelete(rig.home("archive"), "archive", 4096, "This removes it for good.");
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 "Marrowfen didn't delete anything: ~/archive holds a protected folder.");
        // The same folder is protected against a move, with the path rule worded for moving.
        rig.model.cleanups()->confirmTrash(FileItem{rig.home("archive/2026"), 2'000'000'000, std::nullopt});
        rig.confirm();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                 "Marrowfen won't move ~/archive/2026: it holds a protected folder.");
        QVERIFY(fs::exists(rig.home("archive/2026/docs/letter.odt")));
        // The old place is an ordinary folder now.
        rig.model.cleanups()->confirmDelete(rig.home("work"), "work", 4096, "This removes it for good.");
        rig.confirm();
        // work is still on disk, as only docs was moved out of it. Its deletion shows that the
        // former place is not kept as protected.
        QTRY_VERIFY(!fs::exists(rig.home("work")));
    }

    // A live worktree goes through `git worktree remove`: with --force only when the card
    // counted changes, and git itself then drops the folder and its admin entry.
    void liveWorktreeRemovedByGit_data() {
        // The two rows differ in a single edited file, which changes both the card's note and the
        // arguments given to git.
        QTest::addColumn<bool>("dirty");
        QTest::addRow("clean") << false;
        QTest::addRow("one uncommitted change") << true;
    }
    // Uses a real repository, because both the count of changes and the removal depend on what git
    // finds.
    void liveWorktreeRemovedByGit() {
        QFETCH(bool, dirty);
        Rig rig;
        const QString repo = QString::fromStdString(rig.home("src/app"));
        rig.h.tree.text("home/src/app/readme", "hello");
        QVERIFY(runGit(repo, {"init", "-q"}));
        QVERIFY(runGit(repo, {"add", "."}));
        // A commit is needed before a worktree with a new branch can be made from it.
        QVERIFY(runGit(repo, {"commit", "-q", "-m", "first"}));
        const std::string worktreePath = rig.home("src/app-feature");
        QVERIFY(runGit(repo, {"worktree", "add", "-q", QString::fromStdString(worktreePath), "-b", "feature"}));
        // Edits a tracked file, which counts as one change. git refuses to remove such a worktree
        // without --force.
        if (dirty) rig.h.tree.text("home/src/app-feature/readme", "edited");

        // The size is handed in and not measured, so it matches the snapshot installed below.
        auto worktree = GitWorktrees::inspect(worktreePath, 300'000'000);
        QVERIFY(worktree.has_value());
        QVERIFY(!worktree->isOrphaned);
        marrowfen::testing::install(rig.model, snapshotOf(folder(
                                       rig.h.home, {folder("src", {file("app-feature", 300'000'000)})})));

        rig.model.cleanups()->confirmRemoveWorktree(*worktree);
        // Counting the changes runs git in the background. A card shown earlier could not say what
        // would be lost.
        QVERIFY(!rig.model.cleanups()->confirmation()->current());  // the card waits for the count
        QTRY_VERIFY(rig.model.cleanups()->confirmation()->current().has_value());
        const QString base = "Runs `git worktree remove`. The branch and its commits stay in app.";
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->note, dirty ? "It has 1 uncommitted change, which will be lost. " + base : base);
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->detail, std::optional<QString>("~/src/app-feature"));
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Removed app-feature.");
        QVERIFY(!fs::exists(worktreePath));
        QVERIFY(rig.model.snapshots()->shown()->node(worktreePath) == nullptr);

        // The last git run is the removal; the count came before it.
        const auto removal = rig.runner->runsOf("/usr/bin/git").back();
        // The two -c settings keep the repository's own file monitor and hooks from being started.
        // With -C git works from the main repository and not from the folder it is about to
        // remove.
        QStringList expected{"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "-C",
                             repo, "worktree", "remove"};
        // The clean row checks the absence of --force, so that git can still refuse if changes
        // appear after the count.
        if (dirty) expected << "--force";
        expected << QString::fromStdString(worktreePath);
        QCOMPARE(removal, expected);
        // rev-parse fails when the name does not resolve, so success means that the branch is
        // still there.
        QVERIFY(runGit(repo, {"rev-parse", "--verify", "-q", "feature"}));  // the branch stays
    }

    // git removes the folder, so the path rules hold for it too: a worktree made at a protected
    // place, or a record whose path git would read against the repository, is not handed over.
    void worktreeRemovalByGitPassesTheGuard() {
        // Two records are tried in turn: a worktree at a protected place, and the same record with
        // a relative path.
        Rig rig;
        const QString repo = QString::fromStdString(rig.home("src/app"));
        rig.h.tree.text("home/src/app/readme", "hello");
        QVERIFY(runGit(repo, {"init", "-q"}));
        QVERIFY(runGit(repo, {"add", "."}));
        QVERIFY(runGit(repo, {"commit", "-q", "-m", "first"}));
        const std::string desktop = rig.home("Desktop");
        QVERIFY(runGit(repo, {"worktree", "add", "-q", QString::fromStdString(desktop), "-b", "desk"}));
        // A real, clean worktree, which git would remove without complaint if it were given the
        // relative path. The refusal thus has to come from the app.
        const std::string sibling = rig.home("src/app-feature");
        QVERIFY(runGit(repo, {"worktree", "add", "-q", QString::fromStdString(sibling), "-b", "feature"}));
        auto atDesktop = GitWorktrees::inspect(desktop, 300'000'000);
        QVERIFY(atDesktop && !atDesktop->isOrphaned);
        // A copy with just the path changed, so the path is the one reason for the different
        // refusal.
        GitWorktree relative = *atDesktop;
        relative.path = "../app-feature";  // against -C this names the sibling worktree

        const std::pair<GitWorktree, QString> cases[] = {
            {*atDesktop, "~/Desktop is a protected folder"},
            {relative, "../app-feature isn't a plain absolute path"},
        };
        // Both rounds use one rig, so the second also shows that a refusal leaves the runner ready
        // for the next request.
        for (const auto& [worktree, refusal] : cases) {
            rig.model.cleanups()->confirmRemoveWorktree(worktree);
            // The card does appear for these records; the refusal comes after it is confirmed.
            QTRY_VERIFY(rig.model.cleanups()->confirmation()->current().has_value());
            rig.confirm();
            rig.finishRun();
            QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Marrowfen didn't delete anything: " + refusal + ".");
            rig.h.clock->advance(30.0);  // the run's delayed volume refreshes
        }
        QVERIFY(fs::exists(desktop + "/readme"));
        QVERIFY(fs::exists(sibling + "/readme"));
        // Runs of git for counting changes are allowed here, so the check looks for the word
        // "remove" and does not ask for an empty record.
        for (const QStringList& run : rig.runner->runsOf("/usr/bin/git")) QVERIFY(!run.contains("remove"));
    }

    // An orphaned worktree is never counted and never handed to git: its folder is deleted.
    void orphanedWorktreeIsDeletedAsAFolder() {
        // git can't remove a worktree its repository has no entry for, so this one takes the path
        // of an ordinary folder deletion.
        Rig rig;
        const QString repo = QString::fromStdString(rig.home("src/app"));
        rig.h.tree.text("home/src/app/readme", "hello");
        QVERIFY(runGit(repo, {"init", "-q"}));
        QVERIFY(runGit(repo, {"add", "."}));
        QVERIFY(runGit(repo, {"commit", "-q", "-m", "first"}));
        const std::string worktreePath = rig.home("src/app-old");
        QVERIFY(runGit(repo, {"worktree", "add", "-q", QString::fromStdString(worktreePath)}));
        // The .git file in the worktree now points to an admin folder that does not exist, which
        // is what makes it an orphan.
        fs::remove_all(rig.home("src/app/.git/worktrees/app-old"));  // the repository forgot it

        auto worktree = GitWorktrees::inspect(worktreePath, 300'000'000);
        QVERIFY(worktree.has_value());
        QVERIFY(worktree->isOrphaned);
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {folder("src", {file("app-old", 300'000'000)})})));
        rig.model.cleanups()->confirmRemoveWorktree(*worktree);
        QTRY_VERIFY(rig.model.cleanups()->confirmation()->current().has_value());
        // The note has no count of changes, and it tells the user that the folder goes as it is.
        QCOMPARE(rig.model.cleanups()->confirmation()->current()->note,
                 "Its repository no longer knows about it, so the folder is simply deleted.");
        rig.confirm();
        rig.finishRun();
        QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"), "Removed app-old.");
        QVERIFY(!fs::exists(worktreePath));
        // Covers the count as well as the removal: git was not started through the runner for
        // either.
        QVERIFY(rig.runner->calls().empty());
        // The main repository beside it is untouched.
        QVERIFY(fs::exists(rig.home("src/app/readme")));
    }

    // Between the card and the confirmation the repository knows the worktree again, or the
    // folder became something else: the folder is not deleted whole.
    void orphanedWorktreeThatChangedIsLeftAlone() {
        // The state seen when the card was made is not enough: deleting a whole folder is allowed
        // only if it is still an orphan at the time of the run.
        Rig rig;
        const QString repo = QString::fromStdString(rig.home("src/app"));
        rig.h.tree.text("home/src/app/readme", "hello");
        QVERIFY(runGit(repo, {"init", "-q"}));
        QVERIFY(runGit(repo, {"add", "."}));
        QVERIFY(runGit(repo, {"commit", "-q", "-m", "first"}));
        const std::string worktreePath = rig.home("src/app-old");
        QVERIFY(runGit(repo, {"worktree", "add", "-q", QString::fromStdString(worktreePath)}));
        const std::string admin = rig.home("src/app/.git/worktrees/app-old");
        // Renamed, not deleted, so that the first round can bring the entry back.
        fs::rename(admin, admin + ".away");
        // Both rounds use this record, which goes on saying "orphaned" after the disk has changed.
        const auto worktree = GitWorktrees::inspect(worktreePath, 300'000'000);
        QVERIFY(worktree && worktree->isOrphaned);
        marrowfen::testing::install(rig.model, snapshotOf(folder(rig.h.home, {folder("src", {file("app-old", 300'000'000)})})));

        // Stands for work that exists nowhere else and would be lost if the folder were deleted.
        rig.h.tree.text("home/src/app-old/work-in-progress", "unsaved");
        // The order matters: the first round restores the admin entry, and the second takes away
        // the .git file that links the folder to it.
        for (const bool replaced : {false, true}) {
            rig.model.cleanups()->confirmRemoveWorktree(*worktree);
            QTRY_VERIFY(rig.model.cleanups()->confirmation()->current().has_value());
            if (replaced) {
                // Without its .git file nothing marks the folder as a worktree, so the record no
                // longer describes it.
                fs::remove(worktreePath + "/.git");  // an ordinary folder now, at the same place
            } else {
                fs::rename(admin + ".away", admin);  // the repository knows it again
            }
            rig.confirm();
            rig.finishRun();
            QCOMPARE(marrowfen::testing::message(rig.model).value_or("-"),
                     "Marrowfen didn't delete anything: ~/src/app-old is no longer an orphaned worktree.");
            // Checked in both rounds, as the second works on the folder the first one left.
            QVERIFY(fs::exists(worktreePath + "/work-in-progress"));
        }
        // The changed worktree is not passed on to git instead; the request ends with the message.
        QVERIFY(rig.runner->calls().empty());
    }
};

// Cards, runs and messages are exercised without a window, so no GUI application is made.
QTEST_GUILESS_MAIN(AppModelActionsTest)
#include "app_model_actions_test.moc"
