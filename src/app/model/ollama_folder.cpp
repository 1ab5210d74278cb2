/*
 * Picks the models folder by precedence, with the directory test passed in so that the choice
 * itself needs no file system.
 */
#include "app/model/ollama_folder.h"

#include <QDir>
#include <QFileInfo>

namespace marrowfen::OllamaFolder {

QString modelsFolder(const std::optional<QString>& environment, const QString& home,
                     const std::function<bool(const QString&)>& isDirectory) {
    // Returned as it stands, without checking that the folder exists.
    if (environment && !environment->isEmpty()) return *environment;
    const QString own = QDir(home).filePath(QStringLiteral(".ollama/models"));
    const QString service = QStringLiteral("/usr/share/ollama/.ollama/models");
    if (!isDirectory(own) && isDirectory(service)) return service;
    return own;
}

QString modelsFolder(const QString& home) {
    // A variable that is set but empty becomes an empty string, which the overload above treats
    // like an unset one.
    const auto environment = qEnvironmentVariableIsSet("OLLAMA_MODELS")
                                 ? std::optional(QString::fromLocal8Bit(qgetenv("OLLAMA_MODELS")))
                                 : std::nullopt;
    return modelsFolder(environment, home, [](const QString& path) { return QFileInfo(path).isDir(); });
}

}  // namespace marrowfen::OllamaFolder
