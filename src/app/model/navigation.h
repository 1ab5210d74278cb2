#pragma once

#include <QObject>
#include <QString>

#include "app/model/tab.h"

namespace marrowfen {

// Where the panel is: the tab, the folder the Folders tab shows and whether the settings page
// is up. Owned by AppModel; main thread only. Writing a value equal to the current one
// notifies nobody.
class Navigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::TabEnum::Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    // The folder the Folders tab shows; empty means the snapshot's root.
    Q_PROPERTY(QString folderPath READ folderPath WRITE setFolderPath NOTIFY folderPathChanged)
    Q_PROPERTY(bool showingSettings READ showingSettings WRITE setShowingSettings NOTIFY showingSettingsChanged)
    // Whether the last change of showingSettings asked for the slide between the pages (the
    // gear, the settings page's back button, Escape); false after a plain write (the menu's
    // "Settings…", the panel hiding), which swaps the pages at once.
    Q_PROPERTY(bool settingsSlides READ settingsSlides NOTIFY showingSettingsChanged)

public:
    explicit Navigation(QObject* parent = nullptr) : QObject(parent) {}

    Tab tab() const { return tab_; }
    const QString& folderPath() const { return folderPath_; }
    bool showingSettings() const { return showingSettings_; }
    bool settingsSlides() const { return settingsSlides_; }

    void setTab(Tab tab);
    void setFolderPath(const QString& path);
    // "Show in Folders": the Folders tab showing `folder` (its path first, so the tab opens on
    // it, not on the folder it showed before).
    Q_INVOKABLE void showInFolders(const QString& folder);
    // Swaps the pages at once.
    void setShowingSettings(bool showing);
    // Swaps the pages with the slide.
    Q_INVOKABLE void slideSettings(bool showing);

signals:
    void tabChanged();
    void folderPathChanged();
    void showingSettingsChanged();

private:
    Tab tab_ = Tab::overview;
    QString folderPath_;
    bool showingSettings_ = false;
    bool settingsSlides_ = false;
};

}  // namespace marrowfen
