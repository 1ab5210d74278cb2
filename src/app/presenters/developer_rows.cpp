/*
 * Turns the Developer tab's model names, kinds and counts into the row texts and visibility shown
 * there. The functions keep no state between calls; the search for the models folder is passed on
 * to OllamaFolder, with the caller's own directory test.
 */
#include "app/presenters/developer_rows.h"

#include "app/model/ollama_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace marrowfen::DeveloperRows {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("DeveloperRows", text); }
// Compared as exact, untranslated text by both Hugging Face functions; a translated kind would be
// treated as an ordinary entry.
const QString cacheFolderKind = QStringLiteral("Cache folder");
}  // namespace

QString huggingFaceTitle(const QString& repo, const QString& name, const QString& kind) {
    return kind == cacheFolderKind ? repo : name;
}

// The flag decides, not the text: owner "ann" with kind "Model" gives "ann · Model", and without
// the flag just "Model".
QString huggingFaceSubtitle(const QString& owner, bool hasOwner, const QString& kind) {
    if (kind == cacheFolderKind) return tr("Other cached files");
    QStringList parts;
    if (hasOwner) parts << owner;
    parts << kind;
    return parts.join(QStringLiteral(" · "));
}

OllamaForm ollamaForm(ToolStatus::Kind kind, int modelCount) {
    switch (kind) {
    // A ready tool with 0 models yields false for both flags, so the section disappears just as it
    // does for the default states.
    case ToolStatus::Kind::ready: return {modelCount > 0, modelCount > 0, {}};
    case ToolStatus::Kind::notRunning: return {true, false, tr("Start Ollama to see your models.")};
    default: return {};
    }
}

QString ollamaRunningId(const QString& name) { return QStringLiteral("ollama:") + name; }

QString ollamaSubtitle(const QString& modified) { return tr("Updated ") + modified; }

QString ollamaModelsFolder(const std::optional<QString>& environment, const QString& home,
                           const std::function<bool(const QString&)>& isDirectory) {
    return OllamaFolder::modelsFolder(environment, home, isDirectory);
}

QString cacheSubtitle(const QString& commandLine, bool hasCommandLine, const QString& advice) {
    return hasCommandLine ? tr("Runs ") + commandLine : advice;
}

QString cachesEmptyText() { return tr("No package or build caches over 50 MB."); }

}  // namespace marrowfen::DeveloperRows
