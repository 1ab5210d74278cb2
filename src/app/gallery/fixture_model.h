#pragma once

#include <QTemporaryDir>

#include <memory>

#include "app/gallery/canned_tools.h"
#include "app/model/app_model.h"

namespace marrowfen::Gallery {

// The model states a gallery shot can be drawn against.
enum class Fixture {
    none,      // the scene takes no model
    fresh,     // a volume reading, no scan yet
    scanned,   // a finished scan of a made-up home folder, its lists derived
    scanning,  // a scan under way (it never ends)
    staged,    // the root view's states, one per variant: a Stage (stage.h), not a FixtureModel
    developer, // scanned, with Hugging Face models and git worktrees in the home folder too
    overview,  // two stored scans a day apart (so growth), dependency folders, a Trash mostly
               // hidden and an old phone backup
    hostile,   // a scan whose names hold line breaks, tabs, other controls and bidi overrides,
               // and a result line naming one of them
};

// A real AppModel over made-up services: a fixed clock (timers never fire), a 500 GB volume
// with `freeBytes` free, settings and snapshots in a temporary folder, the home folder
// "/home/sam" (never read: the snapshot is made up, scans never walk). Nothing outside the
// temporary folder is touched.
class FixtureModel {
public:
    static constexpr const char* home = "/home/sam";

    // Docker and Ollama answer as `tools` says; with a scene other than none they have been
    // asked once already, so a view's refresh within two minutes changes nothing.
    explicit FixtureModel(Fixture fixture, int64_t freeBytes = 45'000'000'000, ToolScene tools = ToolScene::none);
    AppModel* model() const { return model_.get(); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<AppModel> model_;
};

}  // namespace marrowfen::Gallery
