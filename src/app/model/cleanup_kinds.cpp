#include "app/model/cleanup_kinds.h"

#include <QCoreApplication>
#include <QStringList>

#include <variant>

#include "app/model/cleanup_works.h"
#include "core/cleanup.h"
#include "core/paths.h"
#include "core/trash_emptier.h"

namespace marrowfen::CleanupKinds {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CleanupKinds)
};

QString tr(const char* text) { return Texts::tr(text); }

QStringList qsList(const std::vector<std::string>& items) {
    QStringList out;
    for (const std::string& item : items) out << qs(item);
    return out;
}

QString displayed(const Context& context, const std::string& path) { return qs(Paths::display(path, context.home)); }

}  // namespace

Offer moveToTrash(const Context& context, const FileItem& item) {
    Offer offer;
    offer.card = CleanupTexts::moveToTrash(qs(item.name()), item.size, displayed(context, item.path), context.locale);
    offer.id = item.path;
    offer.removes = item.path;
    offer.trashMove = item;
    return offer;
}

Offer emptyTrash(const Context& context, const std::string& trashFolder, std::optional<int64_t> trashSize) {
    Offer offer;
    offer.card = CleanupTexts::emptyTrash(trashSize, context.locale);
    offer.id = "trash";
    offer.label = tr("Emptied the Trash");
    offer.remeasure = {trashFolder};
    offer.work = [trashFolder](const DeletionGuard& guard) { return TrashEmptier::empty(trashFolder, guard); };
    return offer;
}

Offer deleteBackup(const Context& context, const DeviceBackup& backup, const std::optional<QString>& lastBackedUp) {
    Offer offer;
    offer.card = CleanupTexts::deleteBackup(qs(backup.name), backup.size, lastBackedUp, context.locale);
    offer.id = backup.path;
    offer.label = tr("Deleted the backup of %1").arg(qs(backup.name));
    offer.remeasure = {backup.path};
    offer.removes = backup.path;
    offer.work = [path = backup.path](const DeletionGuard& guard) { return Cleanup::deletePath(path, guard); };
    return offer;
}

Offer removeWorktree(const Context& context, const GitWorktree& worktree, std::optional<int> uncommittedChanges) {
    Offer offer;
    const QString note = CleanupTexts::worktreeNote(worktree.isOrphaned, uncommittedChanges, worktree.repository);
    offer.card = CleanupTexts::removeWorktree(qs(worktree.name()), worktree.size, displayed(context, worktree.path),
                                              note, context.locale);
    offer.id = worktree.path;
    offer.label = tr("Removed %1").arg(qs(worktree.name()));
    offer.remeasure = {worktree.path};
    offer.removes = worktree.path;
    std::optional<int64_t> count;
    if (uncommittedChanges) count = *uncommittedChanges;
    offer.work = [worktree, count, tools = context.tools](const DeletionGuard& guard) {
        return Cleanup::removeWorktree(worktree, count, guard, [&tools](const std::vector<std::string>& arguments) {
            return CleanupWorks::runTool(*tools, QStringLiteral("/usr/bin/git"), qsList(arguments));
        });
    };
    return offer;
}

Offer deleteItem(const Context& context, const std::string& path, const QString& name, int64_t size,
                 const QString& note) {
    Offer offer;
    offer.card = CleanupTexts::deletePermanently(name, size, displayed(context, path), note, context.locale);
    offer.id = path;
    offer.label = tr("Deleted %1").arg(name);
    offer.remeasure = {path};
    offer.removes = path;
    offer.work = [path](const DeletionGuard& guard) { return Cleanup::deletePath(path, guard); };
    return offer;
}

Offer cleanup(const Context& context, const DevTools::FoundCleanup& found) {
    Offer offer;
    const QString title = qs(found.target.title);
    offer.card = CleanupTexts::cleanup(title, found.size,
                                       CleanupTexts::cleanupNote(found.target, displayed(context, found.path)),
                                       context.locale);
    offer.id = found.target.id;
    offer.label = tr("Cleaned %1").arg(title);
    offer.remeasure = {found.path};
    if (const auto* command = std::get_if<CleanupTarget::Command>(&found.target.action)) {
        offer.work = [tools = context.tools, tool = qs(command->tool), arguments = qsList(command->arguments)](
                         const DeletionGuard&) { return CleanupWorks::runTool(*tools, tool, arguments); };
    } else {
        offer.work = [path = found.path](const DeletionGuard& guard) { return Cleanup::emptyFolder(path, guard); };
    }
    return offer;
}

Offer dockerPrune(const Context& context, int64_t reclaimable, const std::vector<std::string>& containerImages) {
    Offer offer;
    offer.card = CleanupTexts::dockerPrune(reclaimable, context.locale);
    offer.id = "docker";
    offer.label = tr("Cleaned up Docker");
    offer.estimate = reclaimable;
    offer.remeasure = containerImages;
    offer.followUp = FollowUp::refreshDocker;
    offer.work = [tools = context.tools](const DeletionGuard&) {
        return CleanupWorks::runTool(
            *tools, QStringLiteral("docker"),
            {QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-a"), QStringLiteral("-f")});
    };
    return offer;
}

Offer dockerVolumesPrune(const Context& context, int64_t reclaimable, const std::vector<std::string>& containerImages) {
    Offer offer;
    offer.card = CleanupTexts::dockerVolumesPrune(reclaimable, context.locale);
    offer.id = "docker-volumes";
    offer.label = tr("Removed unused Docker volumes");
    offer.estimate = reclaimable;
    offer.remeasure = containerImages;
    offer.followUp = FollowUp::refreshDocker;
    offer.work = [tools = context.tools](const DeletionGuard&) { return CleanupWorks::pruneUnusedVolumes(*tools); };
    return offer;
}

Offer ollamaRemove(const Context& context, const DevTools::OllamaModel& model, const std::string& modelsFolder) {
    Offer offer;
    const QString name = qs(model.name);
    offer.card = CleanupTexts::ollamaRemove(name, model.size, context.locale);
    offer.id = "ollama:" + model.name;
    offer.label = tr("Removed %1").arg(name);
    offer.estimate = model.size;
    offer.remeasure = {modelsFolder};
    offer.followUp = FollowUp::refreshOllama;
    offer.work = [tools = context.tools, name](const DeletionGuard&) {
        QStringList arguments{QStringLiteral("rm")};
        // A name that reads as an option ("--help" exits 0 having removed nothing) goes after
        // the end of the options, which the tool's flag parser honours.
        if (name.startsWith(QLatin1Char('-'))) arguments << QStringLiteral("--");
        return CleanupWorks::runTool(*tools, QStringLiteral("ollama"), arguments << name);
    };
    return offer;
}

}  // namespace marrowfen::CleanupKinds
