#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "app/model/tool_status.h"

namespace marrowfen::DeveloperRows {

// A Hugging Face row: a cache folder shows its whole folder name over "Other cached files";
// anything else its name over the owner (when there is one) and kind joined by " · ".
QString huggingFaceTitle(const QString& repo, const QString& name, const QString& kind);
QString huggingFaceSubtitle(const QString& owner, bool hasOwner, const QString& kind);

// What the Ollama section shows: the label and its rows while ready with a model, the label
// and `text` while the server is not running, nothing otherwise.
struct OllamaForm {
    bool visible = false;
    bool showsList = false;
    QString text;
};
OllamaForm ollamaForm(ToolStatus::Kind kind, int modelCount);

// The identifier a model's removal holds in runningCleanups.
QString ollamaRunningId(const QString& name);
QString ollamaSubtitle(const QString& modified);

// Where the models live: OLLAMA_MODELS when set and not empty, else the first existing of the
// home folder's ".ollama/models" and the system service's; the home one when neither exists.
QString ollamaModelsFolder(const std::optional<QString>& environment, const QString& home,
                           const std::function<bool(const QString&)>& isDirectory);

// "Runs <command>" for an entry that runs a tool, else its advice.
QString cacheSubtitle(const QString& commandLine, bool hasCommandLine, const QString& advice);
// The status line of an empty caches list.
QString cachesEmptyText();

}  // namespace marrowfen::DeveloperRows
