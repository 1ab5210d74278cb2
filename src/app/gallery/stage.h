#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/model/app_model.h"
#include "app/model/updates.h"

namespace marrowfen::Gallery {

// A real model on made-up services for one gallery picture: a fixed volume, settings in a
// temporary folder, no notifications, and scans that report progress and never finish.
// Dates are set against the real clock so the views' own "now" reads sensibly.
class Stage {
public:
    // Sets the model up for `variant` of the Root scene (see shots.h); the Welcome scene's
    // model has neither snapshot nor scan.
    Stage(const QString& scene, const QString& variant);
    ~Stage();

    AppModel* model() const { return model_.get(); }

private:
    void scanWithProgress(int64_t files, int64_t bytes);

    QTemporaryDir folder_;
    std::string home_ = "/home/robin";
    VolumeStatus volume_;
    std::function<void(const DiskScanner::Progress&)> progress_;
    std::unique_ptr<Updates> updates_;  // the Settings scene's "feed" variants only
    std::unique_ptr<AppModel> model_;
};

}  // namespace marrowfen::Gallery
