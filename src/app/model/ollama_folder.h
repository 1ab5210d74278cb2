#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace marrowfen::OllamaFolder {

// Where Ollama keeps its models: OLLAMA_MODELS when set and not empty, else the first existing
// of the home folder's ".ollama/models" and the system service's; the home one when neither
// exists. The Developer tab shows it and "Remove model" measures it again.
QString modelsFolder(const std::optional<QString>& environment, const QString& home,
                     const std::function<bool(const QString&)>& isDirectory);

// The same from this process's environment and the file system.
QString modelsFolder(const QString& home);

}  // namespace marrowfen::OllamaFolder
