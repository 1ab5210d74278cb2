/*
 * Answers each tool run from text held here, chosen by the scene given at construction and by
 * whether the tool is Docker. The answer comes back as a finished future, an empty optional
 * standing for no tool at all, except in the checking scene, where the future stays open as long
 * as the object lives.
 */
#include "app/gallery/canned_tools.h"

namespace marrowfen::Gallery {

namespace {

// One JSON object per line, each closed by a newline. The last row's Reclaimable is a bare 0B with
// no percentage, unlike the other three.
const char* const dockerRows =
    R"j({"Type":"Images","TotalCount":"14","Active":"3","Size":"12.4GB","Reclaimable":"9.8GB (79%)"})j" "\n"
    R"j({"Type":"Containers","TotalCount":"6","Active":"1","Size":"420MB","Reclaimable":"380MB (90%)"})j" "\n"
    R"j({"Type":"Local Volumes","TotalCount":"5","Active":"2","Size":"3.1GB","Reclaimable":"1.9GB (61%)"})j" "\n"
    R"j({"Type":"Build Cache","TotalCount":"48","Active":"0","Size":"2.2GB","Reclaimable":"0B"})j" "\n";

const char* const ollamaModels =
    "NAME                ID              SIZE      MODIFIED\n"
    "llama3.1:8b         42182419e950    4.7 GB    3 weeks ago\n"
    "qwen2.5-coder:7b    2b0496514337    4.4 GB    2 months ago\n";

Shell::Output done(int status, QString output, QString error = {}) {
    return Shell::Output{status, std::move(output), std::move(error), false, false};
}

}  // namespace

QFuture<std::optional<Shell::Output>> CannedTools::run(const QString& tool, const QStringList&, double) {
    // A tool name other than docker gets the Ollama answer; arguments and timeout play no part.
    const bool docker = tool == u"docker";
    std::optional<Shell::Output> answer;
    switch (scene_) {
    case ToolScene::none: break;
    case ToolScene::checking: {
        auto promise = std::make_unique<QPromise<std::optional<Shell::Output>>>();
        promise->start();
        auto future = promise->future();
        // The promise must outlive this call: destroying an unfinished QPromise cancels and
        // finishes its future, which would end the check.
        pending_.push_back(std::move(promise));
        return future;
    }
    case ToolScene::notRunning:
        answer = docker ? done(1, {}, "Cannot connect to the Docker daemon at unix:///var/run/docker.sock. "
                                      "Is the docker daemon running?\n")
                        : done(1, {}, "Error: could not connect to ollama app, is it running?\n");
        break;
    case ToolScene::failed:
        answer = docker ? done(1, {}, "permission denied while trying to connect to the Docker daemon socket at "
                                      "unix:///var/run/docker.sock: Get \"http://%2Fvar%2Frun%2Fdocker.sock/v1.24/"
                                      "system/df\": dial unix /var/run/docker.sock: connect: permission denied\n")
                        : done(1, {}, "Error: something went wrong\n");
        break;
    case ToolScene::ready:
    // Both scenes give the same text; FixtureModel adds the running marks for pruning.
    case ToolScene::pruning: answer = done(0, docker ? dockerRows : ollamaModels); break;
    case ToolScene::readyEmpty: answer = done(0, docker ? "" : "NAME    ID    SIZE    MODIFIED\n"); break;
    }
    return QtFuture::makeReadyFuture(answer);
}

}  // namespace marrowfen::Gallery
