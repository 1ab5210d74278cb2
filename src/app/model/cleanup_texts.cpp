#include "app/model/cleanup_texts.h"

#include "app/model/locale_format.h"
#include "app/model/note_markup.h"
#include "core/dev_tools.h"
#include "core/paths.h"

namespace marrowfen::CleanupTexts {

namespace {

QString sized(const QString& name, int64_t size, const QLocale& locale) {
    return name + QString::fromUtf16(separator) + formatBytes(size, locale);
}

QString lastComponent(const QString& tool) {
    return QString::fromStdString(Paths::lastComponent(tool.toStdString()));
}

}  // namespace

Card moveToTrash(const QString& fileName, int64_t size, const QString& displayedPath, const QLocale& locale) {
    return {QStringLiteral("Move to Trash?"), sized(fileName, size, locale), displayedPath,
            QStringLiteral("You can put it back from the Trash until you empty it."), QStringLiteral("Move to Trash")};
}

Card emptyTrash(std::optional<int64_t> trashSize, const QLocale& locale) {
    QString subject = QStringLiteral("Everything in the Trash");
    if (trashSize) subject = sized(subject, *trashSize, locale);
    return {QStringLiteral("Empty the Trash?"), subject, std::nullopt,
            QStringLiteral("Deletes everything for good, including hidden items."), QStringLiteral("Empty Trash")};
}

Card deleteBackup(const QString& deviceName, int64_t size, const std::optional<QString>& lastBackedUp,
                  const QLocale& locale) {
    std::optional<QString> detail;
    if (lastBackedUp) detail = QStringLiteral("Last backed up ") + *lastBackedUp;
    return {QStringLiteral("Delete this backup?"), sized(deviceName, size, locale), detail,
            QStringLiteral("You won't be able to restore ") + NoteMarkup::literal(deviceName) +
                QStringLiteral(" from it anymore. Other backups stay."),
            QStringLiteral("Delete backup")};
}

Card removeWorktree(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                    const QLocale& locale) {
    return {QStringLiteral("Remove this worktree?"), sized(name, size, locale), displayedPath, note,
            QStringLiteral("Remove worktree")};
}

Card deletePermanently(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                       const QLocale& locale) {
    return {QStringLiteral("Delete permanently?"), sized(name, size, locale), displayedPath, note,
            QStringLiteral("Delete")};
}

Card cleanup(const QString& entryTitle, int64_t size, const QString& note, const QLocale& locale) {
    return {QStringLiteral("Clean up ") + entryTitle + QStringLiteral("?"), sized(entryTitle, size, locale),
            std::nullopt, note, QStringLiteral("Clean up")};
}

Card dockerPrune(int64_t reclaimable, const QLocale& locale) {
    return {QStringLiteral("Clean up Docker?"),
            QStringLiteral("About ") + formatBytes(reclaimable, locale) + QStringLiteral(" of unused data"), std::nullopt,
            QStringLiteral("Runs `docker system prune -a`. Removes stopped containers, unused images and build cache. "
                           "Keeps volumes."),
            QStringLiteral("Clean up")};
}

Card dockerVolumesPrune(int64_t reclaimable, const QLocale& locale) {
    return {QStringLiteral("Remove unused volumes?"),
            QStringLiteral("About ") + formatBytes(reclaimable, locale) + QStringLiteral(" in volumes no container uses"),
            std::nullopt,
            QStringLiteral("Runs `docker volume prune -a`. Data in these volumes, like old databases, is gone for good."),
            QStringLiteral("Remove volumes")};
}

Card ollamaRemove(const QString& modelName, int64_t size, const QLocale& locale) {
    return {QStringLiteral("Remove this model?"), sized(modelName, size, locale), std::nullopt,
            QStringLiteral("Runs ") + NoteMarkup::code(QStringLiteral("ollama rm ") + modelName) +
                QStringLiteral(". You can pull it again."),
            QStringLiteral("Remove")};
}

QString worktreeNote(bool isOrphaned, std::optional<int> uncommittedChanges,
                     const std::optional<std::string>& repository) {
    if (isOrphaned) return QStringLiteral("Its repository no longer knows about it, so the folder is simply deleted.");
    const QString repo =
        repository ? NoteMarkup::literal(QString::fromStdString(*repository)) : QStringLiteral("the repository");
    const QString base = QStringLiteral("Runs `git worktree remove`. The branch and its commits stay in ") + repo +
                         QStringLiteral(".");
    if (!uncommittedChanges)
        return QStringLiteral("Marrowfen couldn't check it for uncommitted changes; git will stop if there are any. ") +
               base;
    const int count = *uncommittedChanges;
    if (count <= 0) return base;
    return QStringLiteral("It has ") + QString::number(count) + QStringLiteral(" uncommitted change") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(", which will be lost. ") + base;
}

QString cleanupNote(const CleanupTarget& target, const QString& displayedFoundPath) {
    const QString advice = QString::fromStdString(target.advice);
    if (const auto line = target.commandLine())
        return QStringLiteral("Runs ") + NoteMarkup::code(QString::fromStdString(*line)) + QStringLiteral(". ") +
               NoteMarkup::literal(advice);
    return QStringLiteral("Permanently deletes everything inside ") + NoteMarkup::literal(displayedFoundPath) +
           QStringLiteral(". ") + NoteMarkup::literal(advice);
}

QString success(const QString& label, std::optional<int64_t> freed, std::optional<int64_t> estimate,
                const QLocale& locale) {
    if (freed && *freed > 50'000'000)
        return label + QStringLiteral(" and freed ") + formatBytes(*freed, locale) + QStringLiteral(".");
    if (estimate && *estimate >= 1)
        return label + QStringLiteral(", about ") + formatBytes(*estimate, locale) +
               QStringLiteral(". It can take a moment to show as free.");
    return label + QStringLiteral(".");
}

ResultLine failure(const CleanupFailure& failure, const QString& id) {
    const QString text = QString::fromStdString(failure.text);
    switch (failure.kind) {
        case CleanupFailure::Kind::refused:
            // Folder emptying has no rollback: what went before the refusal is gone.
            if (failure.partial) return {QStringLiteral("Marrowfen deleted some items, then stopped: ") + text + ".", {}};
            return {QStringLiteral("Marrowfen didn't delete anything: ") + text + ".", {}};
        case CleanupFailure::Kind::other:
            return {QStringLiteral("That didn't work: ") + text, {}};
        case CleanupFailure::Kind::unchangeable:
            return {(failure.partial ? QStringLiteral("Marrowfen deleted some items, then stopped: ")
                                     : QStringLiteral("Marrowfen didn't delete anything: ")) +
                        text + QStringLiteral(" is marked immutable or append-only, so it can't be changed."),
                    {}};
        case CleanupFailure::Kind::needsFinderPermission:
            return {QStringLiteral("Allow Marrowfen to control your file manager so it can empty the Trash."),
                    SettingsPane::automation};
        case CleanupFailure::Kind::needsFullDiskAccess:
            if (id == QLatin1String("trash"))
                return {QStringLiteral("Some items, like hidden ones, are still in the Trash. Turn on Full Disk Access "
                                       "so Marrowfen can remove them."),
                        SettingsPane::fullDiskAccess};
            return {QStringLiteral("Marrowfen needs Full Disk Access to do this."), SettingsPane::fullDiskAccess};
    }
    return {QStringLiteral("That didn't work: ") + text, {}};
}

QString toolNotFound(const QString& tool) { return QStringLiteral("couldn't find `") + lastComponent(tool) + "`."; }

QString toolTimedOut(const QString& tool) {
    return QStringLiteral("`") + lastComponent(tool) + QStringLiteral("` took too long and was stopped.");
}

QString fileManagerUnreachable() { return QStringLiteral("couldn't reach your file manager."); }

QString movedToTrash(const QString& fileName, int64_t size, const QLocale& locale) {
    return QStringLiteral("Moved \u201C") + fileName + QStringLiteral("\u201D to the Trash. Empty it to free ") +
           formatBytes(size, locale) + QStringLiteral(".");
}

QString moveToTrashFailed(const QString& fileName, const QString& reason) {
    return QStringLiteral("Couldn't move \u201C") + fileName + QStringLiteral("\u201D to the Trash: ") + reason;
}

QString moveToTrashRefused(const QString& displayedPath, std::string_view reason) {
    return QStringLiteral("Marrowfen won't move ") + displayedPath + QStringLiteral(": it ") +
           QString::fromUtf8(reason.data(), qsizetype(reason.size())) + QStringLiteral(".");
}

}  // namespace marrowfen::CleanupTexts

namespace marrowfen::CleanupTexts {

QString itemDeletionNote() { return QStringLiteral("This removes it for good."); }
QString huggingFaceDeletionNote() { return QStringLiteral("It downloads again when needed."); }

}  // namespace marrowfen::CleanupTexts
