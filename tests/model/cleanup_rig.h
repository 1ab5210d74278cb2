#pragma once

#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/model/developer_tools.h"
#include "model_harness.h"
#include "stand_in_tools.h"
#include "support/xdg_guard.h"

namespace marrowfen::testing {

// Clears XDG_CONFIG_HOME for a test (the deletion guard reads the user folders under it) and
// puts it back afterwards.
class ConfigHomeCleared {
public:
    ConfigHomeCleared() {
        if (const char* value = std::getenv("XDG_CONFIG_HOME")) saved_ = value;
        unsetenv("XDG_CONFIG_HOME");
    }
    ~ConfigHomeCleared() {
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    }
    ConfigHomeCleared(const ConfigHomeCleared&) = delete;
    ConfigHomeCleared& operator=(const ConfigHomeCleared&) = delete;

private:
    std::optional<std::string> saved_;
};

// A model whose outside tools are the stand-ins in `bin`.
struct Rig {
    ::testing::XdgGuard xdg;  // the Trash and the caches map into the test's home
    ConfigHomeCleared config;
    TempTree tools;
    std::string bin = tools.at("bin");
    std::shared_ptr<StandInTools> runner = std::make_shared<StandInTools>(bin);
    std::string userDirs;  // user-dirs.dirs of the home, written before the model's guard reads it
    ModelHarness h{std::nullopt, [this](ModelServices& services) {
                       services.toolRunner = runner;
                       services.makeDeveloperTools = [runner = runner, clock = services.clock] {
                           return std::make_unique<DeveloperTools>(runner, clock);
                       };
                       if (!userDirs.empty()) {
                           const std::string folder = services.homeFolder() + "/.config";
                           std::filesystem::create_directories(folder);
                           std::ofstream(folder + "/user-dirs.dirs") << userDirs;
                       }
                   }};
    AppModel& model = *h.model;

    explicit Rig(std::string dirs = {}) : userDirs(std::move(dirs)) {
        tools.mkdir("bin");
        QLocale::setDefault(QLocale("en_US"));
        h.reading = VolumeStatus{"Disk", 500'000'000'000, 100'000'000'000};
    }
    void script(const std::string& name, const std::string& body) const {
        standInScript(tools, "bin", name, body);
    }
    std::string home(const std::string& relative) const { return Paths::join(h.home, relative); }

    // Lets a started run reach its one-second wait, then goes past it: the identifier is
    // released and the result line written.
    void finishRun() {
        QTRY_VERIFY_WITH_TIMEOUT(h.clock->pendingTimers() > 0, 20000);
        h.clock->advance(1.0);
    }
    void confirm() {
        QVERIFY(model.cleanups()->confirmation()->active());
        model.cleanups()->confirmation()->confirm();
    }
};

inline QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* item : list) out << QString::fromUtf8(item);
    return out;
}

inline bool runGit(const QString& folder, const QStringList& arguments) {
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start("/usr/bin/git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.com"} + arguments);
    return git.waitForFinished(30000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
}

}  // namespace marrowfen::testing
