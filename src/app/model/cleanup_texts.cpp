/*
 * Turns plain values into the finished sentences shown before and after a clean-up, keeping no
 * state between calls. Card builders fill Card by position, in the order title, subject, detail,
 * note, action title, so reordering that struct's QString fields would silently swap texts. The
 * worktree and catalogue notes are composed first and handed to the matching card builder ready
 * made. Names and paths placed in a note go through NoteMarkup, because notes carry backtick
 * markup, while subjects take them raw. Afterwards either the success or the failure wording
 * becomes the result line, and the tool texts serve as the inner part of a failure.
 */
#include "app/model/cleanup_texts.h"

#include <QCoreApplication>

#include "app/model/locale_format.h"
#include "app/model/note_markup.h"
#include "core/dev_tools.h"
#include "core/paths.h"

namespace marrowfen::CleanupTexts {

namespace {

// The translation context of every text here.
struct Texts {
    // Gives the free functions below a static tr(). The context name is part of each translation's
    // lookup key, so renaming it would orphan existing translations.
    Q_DECLARE_TR_FUNCTIONS(CleanupTexts)
};

QString sized(const QString& name, int64_t size, const QLocale& locale) {
    return name + QString::fromUtf16(separator) + formatBytes(size, locale);
}

QString lastComponent(const QString& tool) {
    return QString::fromStdString(Paths::lastComponent(tool.toStdString()));
}

}  // namespace

Card moveToTrash(const QString& fileName, int64_t size, const QString& displayedPath, const QLocale& locale) {
    return {Texts::tr("Move to Trash?"), sized(fileName, size, locale), displayedPath,
            Texts::tr("You can put it back from the Trash until you empty it."), Texts::tr("Move to Trash")};
}

// An unknown size leaves the subject without a figure, whereas a known size of zero is still
// printed, since the test is on the optional and not on its value.
Card emptyTrash(std::optional<int64_t> trashSize, const QLocale& locale) {
    QString subject = Texts::tr("Everything in the Trash");
    if (trashSize) subject = sized(subject, *trashSize, locale);
    return {Texts::tr("Empty the Trash?"), subject, std::nullopt,
            Texts::tr("Deletes everything for good, including hidden items."), Texts::tr("Empty Trash")};
}

// The device name appears twice: raw in the subject and as literal text in the note, so that
// characters in it are not read as markup. Without a known date the card has no detail line.
Card deleteBackup(const QString& deviceName, int64_t size, const std::optional<QString>& lastBackedUp,
                  const QLocale& locale) {
    std::optional<QString> detail;
    if (lastBackedUp) detail = Texts::tr("Last backed up %1").arg(*lastBackedUp);
    return {Texts::tr("Delete this backup?"), sized(deviceName, size, locale), detail,
            Texts::tr("You won't be able to restore %1 from it anymore. Other backups stay.")
                .arg(NoteMarkup::literal(deviceName)),
            Texts::tr("Delete backup")};
}

// The note arrives with its markup already in place, as worktreeNote builds it, so it must not be
// escaped again here.
Card removeWorktree(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                    const QLocale& locale) {
    return {Texts::tr("Remove this worktree?"), sized(name, size, locale), displayedPath, note,
            Texts::tr("Remove worktree")};
}

Card deletePermanently(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                       const QLocale& locale) {
    return {Texts::tr("Delete permanently?"), sized(name, size, locale), displayedPath, note, Texts::tr("Delete")};
}

Card cleanup(const QString& entryTitle, int64_t size, const QString& note, const QLocale& locale) {
    return {Texts::tr("Clean up %1?").arg(entryTitle), sized(entryTitle, size, locale), std::nullopt, note,
            Texts::tr("Clean up")};
}

Card dockerPrune(int64_t reclaimable, const QLocale& locale) {
    return {Texts::tr("Clean up Docker?"), Texts::tr("About %1 of unused data").arg(formatBytes(reclaimable, locale)),
            std::nullopt,
            Texts::tr("Runs `docker system prune -a`. Removes stopped containers, unused images and build cache. "
                      "Keeps volumes."),
            Texts::tr("Clean up")};
}

Card dockerVolumesPrune(int64_t reclaimable, const QLocale& locale) {
    return {Texts::tr("Remove unused volumes?"),
            Texts::tr("About %1 in volumes no container uses").arg(formatBytes(reclaimable, locale)), std::nullopt,
            Texts::tr("Runs `docker volume prune -a`. Data in these volumes, like old databases, is gone for good."),
            Texts::tr("Remove volumes")};
}

// The command and model name are joined before being marked as code, so the whole command line is
// shown as one piece.
Card ollamaRemove(const QString& modelName, int64_t size, const QLocale& locale) {
    return {Texts::tr("Remove this model?"), sized(modelName, size, locale), std::nullopt,
            Texts::tr("Runs %1. You can pull it again.").arg(NoteMarkup::code(QStringLiteral("ollama rm ") + modelName)),
            Texts::tr("Remove")};
}

// The orphan case comes first because no git command runs for it and a change count would mean
// nothing. Otherwise a warning, if any, precedes the base text: with a count of 3 the note opens
// with "It has 3 uncommitted changes, which will be lost." and then names the git command.
QString worktreeNote(bool isOrphaned, std::optional<int> uncommittedChanges,
                     const std::optional<std::string>& repository) {
    if (isOrphaned) return Texts::tr("Its repository no longer knows about it, so the folder is simply deleted.");
    const QString repo =
        repository ? NoteMarkup::literal(QString::fromStdString(*repository)) : Texts::tr("the repository");
    const QString base = Texts::tr("Runs `git worktree remove`. The branch and its commits stay in %1.").arg(repo);
    // Not counted differs from zero: a missing count warns the user, while a count of 0 returns
    // the base text alone.
    if (!uncommittedChanges)
        return Texts::tr("Marrowfen couldn't check it for uncommitted changes; git will stop if there are any.") +
               QLatin1Char(' ') + base;
    const int count = *uncommittedChanges;
    if (count <= 0) return base;
    // Singular and plural apart: the English forms must not depend on a loaded translation.
    const QString changes = count == 1 ? Texts::tr("It has 1 uncommitted change, which will be lost.")
                                       : Texts::tr("It has %1 uncommitted changes, which will be lost.").arg(count);
    return changes + QLatin1Char(' ') + base;
}

// A target with a command line shows that command; one without shows the folder to be emptied. The
// advice follows in both forms, as literal text.
QString cleanupNote(const CleanupTarget& target, const QString& displayedFoundPath) {
    const QString advice = NoteMarkup::literal(QString::fromStdString(target.advice));
    if (const auto line = target.commandLine())
        return Texts::tr("Runs %1.").arg(NoteMarkup::code(QString::fromStdString(*line))) + QLatin1Char(' ') + advice;
    return Texts::tr("Permanently deletes everything inside %1.").arg(NoteMarkup::literal(displayedFoundPath)) +
           QLatin1Char(' ') + advice;
}

// The measured gain wins over the estimate only above the threshold. With 12,000,000 bytes freed
// and an estimate of 2,000,000,000, the line quotes the estimate; exactly 50,000,000 freed also
// falls through. A negative difference, possible when other programs write meanwhile, is never
// shown. An estimate below 1 counts as none, leaving just the label.
QString success(const QString& label, std::optional<int64_t> freed, std::optional<int64_t> estimate,
                const QLocale& locale) {
    if (freed && *freed > 50'000'000) return Texts::tr("%1 and freed %2.").arg(label, formatBytes(*freed, locale));
    if (estimate && *estimate >= 1)
        return Texts::tr("%1, about %2. It can take a moment to show as free.").arg(label, formatBytes(*estimate, locale));
    return Texts::tr("%1.").arg(label);
}

// Where partial is consulted, it decides whether the line may say that nothing was deleted, so
// work that stops midway has to set it.
QString failure(const CleanupFailure& failure) {
    const QString text = QString::fromStdString(failure.text);
    switch (failure.kind) {
        case CleanupFailure::Kind::refused:
            // Folder emptying has no rollback: what went before the refusal is gone.
            if (failure.partial) return Texts::tr("Marrowfen deleted some items, then stopped: %1.").arg(text);
            return Texts::tr("Marrowfen didn't delete anything: %1.").arg(text);
        case CleanupFailure::Kind::other:
            // No full stop is added, because the tool texts below already end with one.
            return Texts::tr("That didn't work: %1").arg(text);
        case CleanupFailure::Kind::unchangeable:
            if (failure.partial)
                return Texts::tr("Marrowfen deleted some items, then stopped: %1 is marked immutable or append-only, "
                                 "so it can't be changed.")
                    .arg(text);
            return Texts::tr("Marrowfen didn't delete anything: %1 is marked immutable or append-only, so it can't be "
                             "changed.")
                .arg(text);
        case CleanupFailure::Kind::needsFullDiskAccess: {
            // The file's own permissions said no.
            const QString item = text.isEmpty() ? Texts::tr("some of these items") : text;
            if (failure.partial)
                return Texts::tr("Marrowfen deleted some items, then stopped: it isn't allowed to change %1.").arg(item);
            return Texts::tr("Marrowfen isn't allowed to change %1.").arg(item);
        }
    }
    // Reached only if kind holds a value outside the listed cases; it keeps every path returning a
    // text.
    return Texts::tr("That didn't work: %1").arg(text);
}

// Starts in lower case because it is read after "That didn't work: ".
QString toolNotFound(const QString& tool) { return Texts::tr("couldn't find `%1`.").arg(lastComponent(tool)); }

QString toolTimedOut(const QString& tool) {
    return Texts::tr("`%1` took too long and was stopped.").arg(lastComponent(tool));
}

QString toolPrintedTooMuch(const QString& tool, int64_t limit, const QLocale& locale) {
    return Texts::tr("`%1` printed more than %2 and was stopped.").arg(lastComponent(tool), formatBytes(limit, locale));
}

QString movedToTrash(const QString& fileName, int64_t size, const QLocale& locale) {
    // Both values go into a single arg call, which substitutes in one pass, so a file name
    // containing "%2" stays as it is. Chained calls would replace it with the size.
    return Texts::tr("Moved \u201C%1\u201D to the Trash. Empty it to free %2.").arg(fileName, formatBytes(size, locale));
}

QString moveToTrashFailed(const QString& fileName, const QString& reason) {
    return Texts::tr("Couldn't move \u201C%1\u201D to the Trash: %2").arg(fileName, reason);
}

QString moveToTrashRefused(const QString& displayedPath, std::string_view reason) {
    // The reason must read on from "it", as a verb phrase without a full stop. Its length is
    // passed explicitly because a string_view need not be null-terminated.
    return Texts::tr("Marrowfen won't move %1: it %2.")
        .arg(displayedPath, QString::fromUtf8(reason.data(), qsizetype(reason.size())));
}

// A function and not a constant, so the translation is looked up at each call.
QString itemDeletionNote() { return Texts::tr("This removes it for good."); }
QString huggingFaceDeletionNote() { return Texts::tr("It downloads again when needed."); }

}  // namespace marrowfen::CleanupTexts
