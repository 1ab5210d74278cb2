#pragma once

#include <QString>

namespace marrowfen {

// The installed desktop file's id (its name without ".desktop"), which also names the installed
// icon: the bundle identifier, or "marrowfen" for a build that names none.
QString desktopFileId();

// Tells the desktop which installed program the windows belong to, so task bars and switchers
// show its name and icon: the desktop file name, and the window icon from the installed icons
// (the logo drawn here when they are not installed). Call once, after the application is made.
void applyWindowIdentity();

}  // namespace marrowfen
