#pragma once

namespace marrowfen {

// Which of the main page's three forms shows: before anything was scanned the welcome page;
// while the first scan runs (no snapshot yet) the first-scan page; once a snapshot exists the
// tabs, whether a scan runs or not.
enum class MainPageState { welcome, firstScan, tabs };

MainPageState mainPageState(bool hasSnapshot, bool scanning);

// The blocks of the main page, top to bottom; the top bar always shows. The welcome page
// shows alone under the top bar: no summary, banner, divider or footer, so a message waits
// until the page has them.
struct MainPageBlocks {
    bool welcome = false;
    bool summary = false;
    bool firstScan = false;
    bool tabBar = false;  // the tab bar, the divider under it and the selected tab
    bool banner = false;
    bool footer = false;  // the divider above the footer and the footer
};

MainPageBlocks mainPageBlocks(bool hasSnapshot, bool scanning, bool hasMessage);

}  // namespace marrowfen
