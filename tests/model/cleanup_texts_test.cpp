/*
 * Pins the exact English wording of the clean-up cards, notes, results and failures, and of
 * relative dates. Most tests come in pairs: a slot ending in _data fills a table, and Qt Test then
 * runs the slot of the same name once for each row. The card and failure tables call the code
 * under test, or build its input, while they are being filled, so their test slots mainly compare.
 * The tests share nothing but constants and two helper functions, so each can run alone and in any
 * order.
 */
#include <QtTest>

#include "app/model/cleanup_texts.h"
#include "app/model/relative_date.h"
#include "core/dev_tools.h"

using namespace marrowfen;
using CleanupTexts::Card;

// Table columns hold their values through Qt's meta-type system. These declarations must stand at
// global scope and before the first column that uses the type.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Card)
Q_DECLARE_METATYPE(CleanupFailure)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<int64_t>)
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// Passed in explicitly so that the decimal point and the units don't depend on the machine's
// locale.
const QLocale english("en_US");

// A target cleaned by a tool. Its advice is a full sentence, which the note appends unchanged
// after its own.
CleanupTarget commandEntry() {
    CleanupTarget target;
    target.id = "npm";
    target.title = "npm cache";
    target.advice = "Packages download again when needed.";
    target.action = CleanupTarget::Command{"npm", {"cache", "clean", "--force"}};
    return target;
}

// Differs from the entry above in its action, which is what makes the note name a folder instead
// of a command.
CleanupTarget emptyingEntry() {
    CleanupTarget target;
    target.id = "pip";
    target.title = "pip cache";
    target.advice = "Packages download again when needed.";
    target.action = CleanupTarget::DeleteContents{};
    return target;
}

}  // namespace

class CleanupTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Every card's five texts, as the user reads them.
    void cards_data() {
        // Each row must supply its values in this column order and with these exact types. A plain
        // literal becomes a QString, so optional columns need their type written out, even when
        // empty.
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<std::optional<QString>>("detail");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("actionTitle");
        using std::nullopt;

        // Sizes count in thousands, not in 1024s: 4'200'000'000 bytes read as 4.2 GB.
        QTest::addRow("move to trash")
            << CleanupTexts::moveToTrash("movie.mkv", 4'200'000'000, "~/Videos/movie.mkv", english) << "Move to Trash?"
            << "movie.mkv \u00B7 4.2 GB" << std::optional<QString>("~/Videos/movie.mkv")
            << "You can put it back from the Trash until you empty it." << "Move to Trash";
        // A known size follows the subject after a middle dot.
        QTest::addRow("empty trash with a trash node")
            << CleanupTexts::emptyTrash(1'500'000'000, english) << "Empty the Trash?"
            << "Everything in the Trash \u00B7 1.5 GB" << std::optional<QString>()
            << "Deletes everything for good, including hidden items." << "Empty Trash";
        // An unknown size drops the dot along with the number; it is not shown as zero.
        QTest::addRow("empty trash without a snapshot")
            << CleanupTexts::emptyTrash(nullopt, english) << "Empty the Trash?" << "Everything in the Trash"
            << std::optional<QString>() << "Deletes everything for good, including hidden items." << "Empty Trash";
        // The date arrives already worded, and the card puts "Last backed up" before it. A whole
        // number gets no decimals: 64 GB, not 64.0 GB.
        QTest::addRow("delete backup, date known")
            << CleanupTexts::deleteBackup("Ann's phone", 64'000'000'000, QString("3 months ago"), english)
            << "Delete this backup?" << "Ann's phone \u00B7 64 GB" << std::optional<QString>("Last backed up 3 months ago")
            << "You won't be able to restore Ann's phone from it anymore. Other backups stay." << "Delete backup";
        // Without a date the whole detail line is missing, not just the date.
        QTest::addRow("delete backup, no date")
            << CleanupTexts::deleteBackup("Tablet", 2'000'000'000, nullopt, english) << "Delete this backup?"
            << "Tablet \u00B7 2 GB" << std::optional<QString>()
            << "You won't be able to restore Tablet from it anymore. Other backups stay." << "Delete backup";
        // The note is handed in ready-made, so a single letter is enough to show that it passes
        // through unchanged. Its real wording is tested in worktreeNotes.
        QTest::addRow("remove worktree")
            << CleanupTexts::removeWorktree("feature", 300'000'000, "~/src/app-feature", "N", english)
            << "Remove this worktree?" << "feature \u00B7 300 MB" << std::optional<QString>("~/src/app-feature") << "N"
            << "Remove worktree";
        // 999'000 bytes stay just below the step to the next unit.
        QTest::addRow("delete permanently, item row")
            << CleanupTexts::deletePermanently("build", 999'000, "~/src/build", CleanupTexts::itemDeletionNote(), english)
            << "Delete permanently?" << "build \u00B7 999 KB" << std::optional<QString>("~/src/build")
            << "This removes it for good." << "Delete";
        // The same card as in the row above with another note: here the item can be fetched again,
        // so the text doesn't speak of a loss for good.
        QTest::addRow("delete permanently, hugging face item")
            << CleanupTexts::deletePermanently("org/model", 7'000'000'000, "~/.cache/huggingface/hub/models--org--model",
                                               CleanupTexts::huggingFaceDeletionNote(), english)
            << "Delete permanently?" << "org/model \u00B7 7 GB"
            << std::optional<QString>("~/.cache/huggingface/hub/models--org--model") << "It downloads again when needed."
            << "Delete";
        // Rounded to one decimal: 1'234'567'890 bytes become 1.2 GB. The title takes in the name
        // of the target too.
        QTest::addRow("catalogue clean-up")
            << CleanupTexts::cleanup("npm cache", 1'234'567'890, "N", english) << "Clean up npm cache?"
            << "npm cache \u00B7 1.2 GB" << std::optional<QString>() << "N" << "Clean up";
        // The size is worded as an estimate. The backticks are Markdown, which sets the command as
        // code.
        QTest::addRow("docker prune")
            << CleanupTexts::dockerPrune(5'500'000'000, english) << "Clean up Docker?" << "About 5.5 GB of unused data"
            << std::optional<QString>()
            << "Runs `docker system prune -a`. Removes stopped containers, unused images and build cache. Keeps volumes."
            << "Clean up";
        // Zero is still written out here, unlike the missing size of the Trash, because this card
        // takes a plain number and can't tell "not known yet" from "nothing".
        QTest::addRow("docker prune, state not ready")
            << CleanupTexts::dockerPrune(0, english) << "Clean up Docker?" << "About 0 bytes of unused data"
            << std::optional<QString>()
            << "Runs `docker system prune -a`. Removes stopped containers, unused images and build cache. Keeps volumes."
            << "Clean up";
        // A separate card from the prune above, whose note promises to keep volumes; this one has
        // to say that their data is lost.
        QTest::addRow("docker volumes prune")
            << CleanupTexts::dockerVolumesPrune(800'000'000, english) << "Remove unused volumes?"
            << "About 800 MB in volumes no container uses" << std::optional<QString>()
            << "Runs `docker volume prune -a`. Data in these volumes, like old databases, is gone for good."
            << "Remove volumes";
        // The model name appears twice: plain in the subject and inside the code span of the note.
        QTest::addRow("ollama remove")
            << CleanupTexts::ollamaRemove("llama3:8b", 4'700'000'000, english) << "Remove this model?"
            << "llama3:8b \u00B7 4.7 GB" << std::optional<QString>() << "Runs `ollama rm llama3:8b`. You can pull it again."
            << "Remove";
        // Names are data: the note's Markdown escapes them, so they render as themselves.
        QTest::addRow("delete backup, name with markup characters")
            << CleanupTexts::deleteBackup("a*b_c<i>", 2'000'000'000, nullopt, english) << "Delete this backup?"
            << "a*b_c<i> \u00B7 2 GB" << std::optional<QString>()
            << "You won't be able to restore a\\*b\\_c\\<i\\> from it anymore. Other backups stay." << "Delete backup";
        // Backslash escapes don't work inside a Markdown code span. A name with a backtick
        // therefore needs a longer fence, two backticks, or the span would end in the middle of
        // the name.
        QTest::addRow("ollama remove, name with a backtick")
            << CleanupTexts::ollamaRemove("we`ird", 1'000'000'000, english) << "Remove this model?"
            << "we`ird \u00B7 1 GB" << std::optional<QString>() << "Runs ``ollama rm we`ird``. You can pull it again."
            << "Remove";
    }
    void cards() {
        QFETCH(Card, card);
        QFETCH(QString, title);
        QFETCH(QString, subject);
        QFETCH(std::optional<QString>, detail);
        QFETCH(QString, note);
        QFETCH(QString, actionTitle);
        QCOMPARE(card.title, title);
        // The subject is compared as plain text, so a*b_c<i> keeps its characters here while the
        // note has them escaped.
        QCOMPARE(card.subject, subject);
        // Compared as an optional, so a missing detail differs from an empty one.
        QCOMPARE(card.detail, detail);
        QCOMPARE(card.note, note);
        QCOMPARE(card.actionTitle, actionTitle);
    }

    void worktreeNotes_data() {
        QTest::addColumn<bool>("orphaned");
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<std::optional<std::string>>("repository");
        QTest::addColumn<QString>("note");
        // The ending shared by several rows. Warnings about changes go in front of it.
        const QString base = "Runs `git worktree remove`. The branch and its commits stay in app.";
        // The count of 3 is there to be ignored: for an orphaned worktree the folder is deleted
        // without git, so neither changes nor the branch are mentioned.
        QTest::addRow("orphaned, never counted") << true << std::optional<int>(3) << std::optional<std::string>("app")
                                                 << "Its repository no longer knows about it, so the folder is simply deleted.";
        // No count is not the same as a count of zero. The note has to admit that the check
        // failed.
        QTest::addRow("not countable") << false << std::optional<int>() << std::optional<std::string>("app")
                                       << "Marrowfen couldn't check it for uncommitted changes; git will stop if there are any. " + base;
        // Zero changes add no sentence at all.
        QTest::addRow("clean") << false << std::optional<int>(0) << std::optional<std::string>("app") << base;
        // One change takes the singular; the next row has the plural.
        QTest::addRow("one change") << false << std::optional<int>(1) << std::optional<std::string>("app")
                                    << "It has 1 uncommitted change, which will be lost. " + base;
        QTest::addRow("two changes") << false << std::optional<int>(2) << std::optional<std::string>("app")
                                     << "It has 2 uncommitted changes, which will be lost. " + base;
        // The repository name goes into Markdown, so the underscore and the star get a backslash
        // and don't turn into emphasis.
        QTest::addRow("repository name with markup characters")
            << false << std::optional<int>(0) << std::optional<std::string>("my_repo*")
            << "Runs `git worktree remove`. The branch and its commits stay in my\\_repo\\*.";
        // Without a name the sentence falls back to "the repository" and stays complete.
        QTest::addRow("no repository name")
            << false << std::optional<int>(0) << std::optional<std::string>()
            << "Runs `git worktree remove`. The branch and its commits stay in the repository.";
    }
    void worktreeNotes() {
        QFETCH(bool, orphaned);
        QFETCH(std::optional<int>, count);
        QFETCH(std::optional<std::string>, repository);
        QFETCH(QString, note);
        QCOMPARE(CleanupTexts::worktreeNote(orphaned, count, repository), note);
    }

    void cleanupNotes() {
        // The path is passed but doesn't appear in the text, since the command decides what is
        // cleaned.
        QCOMPARE(CleanupTexts::cleanupNote(commandEntry(), "~/.npm"),
                 "Runs `npm cache clean --force`. Packages download again when needed.");
        QCOMPARE(CleanupTexts::cleanupNote(emptyingEntry(), "~/.cache/pip"),
                 "Permanently deletes everything inside ~/.cache/pip. Packages download again when needed.");
        // The path is escaped like any other name in a note, while the tilde and the slash stay as
        // they are.
        QCOMPARE(CleanupTexts::cleanupNote(emptyingEntry(), "~/a*b_c<i>"),
                 "Permanently deletes everything inside ~/a\\*b\\_c\\<i\\>. Packages download again when needed.");
    }

    void successWording_data() {
        QTest::addColumn<std::optional<int64_t>>("freed");
        QTest::addColumn<std::optional<int64_t>>("estimate");
        QTest::addColumn<QString>("message");
        using O = std::optional<int64_t>;
        // The limit itself doesn't count: freed space is mentioned only above 50'000'000 bytes.
        QTest::addRow("freed exactly 50 MB") << O(50'000'000) << O() << "Emptied the Trash.";
        // One byte over the limit is enough, though rounding still shows 50 MB.
        QTest::addRow("freed one byte more") << O(50'000'001) << O() << "Emptied the Trash and freed 50 MB.";
        // A measured amount above the limit wins, and the estimate of 3 GB is dropped.
        QTest::addRow("freed beats estimate") << O(2'000'000'000) << O(3'000'000'000)
                                              << "Emptied the Trash and freed 2 GB.";
        // Nothing measurable was freed, so the estimate steps in, with a hint that the space may
        // appear later.
        QTest::addRow("estimate, no visible change")
            << O(0) << O(3'000'000'000) << "Emptied the Trash, about 3 GB. It can take a moment to show as free.";
        // A reading that failed is treated like one without change. The estimate has no lower
        // limit such as 50 MB; being above zero is enough.
        QTest::addRow("estimate of 1 byte") << O() << O(1)
                                            << "Emptied the Trash, about 1 bytes. It can take a moment to show as free.";
        // An estimate of zero is left out rather than announced as nothing.
        QTest::addRow("estimate of 0") << O(0) << O(0) << "Emptied the Trash.";
        QTest::addRow("volume unreadable") << O() << O() << "Emptied the Trash.";
        // Other programs may fill the disk meanwhile, making the difference negative. It falls
        // below the limit and no number is shown.
        QTest::addRow("space shrank") << O(-4'000'000'000) << O() << "Emptied the Trash.";
    }
    void successWording() {
        QFETCH(std::optional<int64_t>, freed);
        QFETCH(std::optional<int64_t>, estimate);
        QFETCH(QString, message);
        // The label comes without a full stop, so that the text can end there or go on.
        QCOMPARE(CleanupTexts::success("Emptied the Trash", freed, estimate, english), message);
    }

    void failureLines_data() {
        QTest::addColumn<CleanupFailure>("failure");
        QTest::addColumn<QString>("message");
        // The reason is a clause without a full stop; the line adds one.
        QTest::addRow("refused") << CleanupFailure::refused("~/.cache is a protected folder")
                                 << "Marrowfen didn't delete anything: ~/.cache is a protected folder.";
        // The same failure with the flag set. It changes the opening, because "didn't delete
        // anything" would be false once some items are gone.
        CleanupFailure partial = CleanupFailure::refused("~/.cache/pip/link is a symbolic link");
        partial.partial = true;
        QTest::addRow("refused part-way") << partial
                                          << "Marrowfen deleted some items, then stopped: ~/.cache/pip/link is a symbolic link.";
        // Free text that ends in a stop must not get a second one.
        QTest::addRow("other keeps its own stop") << CleanupFailure::other("couldn't find `docker`.")
                                                  << "That didn't work: couldn't find `docker`.";
        // Text without a stop is left that way too: unlike the refusal, this line adds nothing to
        // the message it was given.
        QTest::addRow("other without stop") << CleanupFailure::other("Permission denied")
                                            << "That didn't work: Permission denied";
        // The failure carries only the path, and the explanation after it comes from the text
        // function.
        QTest::addRow("immutable item") << CleanupFailure::unchangeable("~/.cache/pip/wheel")
                                        << "Marrowfen didn't delete anything: ~/.cache/pip/wheel is marked immutable or "
                                           "append-only, so it can't be changed.";
        CleanupFailure lockedPartway = CleanupFailure::unchangeable("~/.cache/pip/log");
        lockedPartway.partial = true;
        QTest::addRow("immutable item part-way")
            << lockedPartway
            << "Marrowfen deleted some items, then stopped: ~/.cache/pip/log is marked immutable or append-only, so it "
               "can't be changed.";
        // A permission failure names the item that may not be changed.
        QTest::addRow("permission on an item") << CleanupFailure::needsFullDiskAccess("~/Downloads/x")
                                               << "Marrowfen isn't allowed to change ~/Downloads/x.";
        QTest::addRow("permission inside the Trash")
            << CleanupFailure::needsFullDiskAccess("~/.local/share/Trash/files/a")
            << "Marrowfen isn't allowed to change ~/.local/share/Trash/files/a.";
        // Part-way the sentence is built differently: the program was named before the colon, so
        // "it" takes its place after it.
        CleanupFailure partway = CleanupFailure::needsFullDiskAccess("~/.cache/pip/wheels");
        partway.partial = true;
        QTest::addRow("permission part-way") << partway
                                             << "Marrowfen deleted some items, then stopped: it isn't allowed to change "
                                                "~/.cache/pip/wheels.";
        // With no path to name, the line speaks of some items in general.
        QTest::addRow("permission, item unknown") << CleanupFailure::needsFullDiskAccess()
                                                  << "Marrowfen isn't allowed to change some of these items.";
    }
    void failureLines() {
        QFETCH(CleanupFailure, failure);
        QFETCH(QString, message);
        QCOMPARE(CleanupTexts::failure(failure), message);
        // The factory's name contains this phrase, but users must not read it. Checking the
        // expected text is enough, because the comparison above has shown that the real text
        // equals it.
        QVERIFY(!message.contains(QLatin1String("Full Disk Access")));
    }

    void toolTexts() {
        // Starts in lower case and ends with a stop because it follows "That didn't work:", as in
        // the failure lines above.
        QCOMPARE(CleanupTexts::toolNotFound("docker"), "couldn't find `docker`.");
        // A full path is cut down to the name of the program.
        QCOMPARE(CleanupTexts::toolNotFound("/usr/bin/git"), "couldn't find `git`.");
        QCOMPARE(CleanupTexts::toolTimedOut("docker"), "`docker` took too long and was stopped.");
        // The limit is given in powers of two but shown in decimal units: 16 * 1024 * 1024 is
        // 16'777'216 bytes, hence 16.8 MB.
        QCOMPARE(CleanupTexts::toolPrintedTooMuch("/usr/bin/git", 16 * 1024 * 1024, english),
                 "`git` printed more than 16.8 MB and was stopped.");
    }

    void moveToTrashTexts() {
        // Moving to the Trash frees nothing yet, so the text names the space as something still to
        // be gained.
        QCOMPARE(CleanupTexts::movedToTrash("a.iso", 3'000'000'000, english),
                 "Moved \u201Ca.iso\u201D to the Trash. Empty it to free 3 GB.");
        // The system's message comes last and as it is, with no stop added.
        QCOMPARE(CleanupTexts::moveToTrashFailed("a.iso", "Invalid cross-device link"),
                 "Couldn't move \u201Ca.iso\u201D to the Trash: Invalid cross-device link");
        // The second argument picks the words after the colon; the next check shows the other
        // case.
        QCOMPARE(CleanupTexts::moveToTrashRefused("~/Library", DeletionGuard::protectedFolder),
                 "Marrowfen won't move ~/Library: it is a protected folder.");
        QCOMPARE(CleanupTexts::moveToTrashRefused("~/link", DeletionGuard::symbolicLink),
                 "Marrowfen won't move ~/link: it is a symbolic link.");
    }

    void relativeDates_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // A fixed moment, so that the results don't depend on the day the tests run.
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        QTest::addRow("three months") << now.addMonths(-3) << now << "3 months ago";
        // A year and twenty days: the largest full unit counts, and the rest is dropped.
        QTest::addRow("one year") << now.addYears(-1).addDays(-20) << now << "1 year ago";
        // Nine days are one full week, and the two left over are not rounded up.
        QTest::addRow("nine days") << now.addDays(-9) << now << "1 week ago";
        QTest::addRow("one day") << now.addDays(-1) << now << "1 day ago";
        // Below a day the unit goes down to hours: 7200 seconds are two.
        QTest::addRow("two hours") << now.addSecs(-7200) << now << "2 hours ago";
        // A date after now turns the wording round, from "ago" to "in".
        QTest::addRow("future") << now.addDays(2) << now << "in 2 days";
        // No difference at all is worded like the future, not as "0 seconds ago".
        QTest::addRow("same instant") << now << now << "in 0 seconds";
        // March 31 plus two months is May 31, after May 30: one month, not two.
        QTest::addRow("month end") << QDateTime(QDate(2026, 3, 31), QTime(12, 0))
                                   << QDateTime(QDate(2026, 5, 30), QTime(12, 0)) << "1 month ago";
    }
    void relativeDates() {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(relativeDateText(date, now), text);
    }
};

// Starts the tests without a graphical application, so no display is needed; the locale and text
// classes work without one.
QTEST_GUILESS_MAIN(CleanupTextsTest)
#include "cleanup_texts_test.moc"
