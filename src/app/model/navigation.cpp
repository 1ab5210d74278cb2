/*
 * Each setter returns early on an equal value and otherwise stores before it emits, so handlers
 * read the new state and a handler writing the same value back ends there.
 */
#include "app/model/navigation.h"

namespace marrowfen {

void Navigation::setTab(Tab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    emit tabChanged();
}

void Navigation::setFolderPath(const QString& path) {
    if (path == folderPath_) return;
    folderPath_ = path;
    emit folderPathChanged();
}

void Navigation::showInFolders(const QString& folder) {
    setFolderPath(folder);
    setTab(Tab::folders);
}

void Navigation::setShowingSettings(bool showing) {
    if (showing == showingSettings_) return;
    showingSettings_ = showing;
    // Set before the signal, which announces both properties at once.
    settingsSlides_ = false;
    emit showingSettingsChanged();
}

void Navigation::slideSettings(bool showing) {
    if (showing == showingSettings_) return;
    showingSettings_ = showing;
    settingsSlides_ = true;
    emit showingSettingsChanged();
}

}  // namespace marrowfen
