#pragma once

namespace marrowfen {

// Which of the main page's forms shows: while the stored history is read (no snapshot yet,
// no scan) the loading page, never the welcome page of a first start; before anything was
// scanned the welcome page; while the first scan runs (no snapshot yet) the first-scan page;
// once a snapshot exists the tabs, whether a scan runs or not.
enum class MainPageState { loadingHistory, welcome, firstScan, tabs };

MainPageState mainPageState(bool hasSnapshot, bool scanning, bool loadingHistory);

// The blocks of the main page, top to bottom; the top bar always shows. The loading and the
// welcome page each show alone under the top bar: no summary, banner, divider or footer, so a
// message waits until the page has them.
struct MainPageBlocks {
    bool loadingHistory = false;
    bool welcome = false;
    bool summary = false;
    bool firstScan = false;
    bool tabBar = false;  // the tab bar, the divider under it and the selected tab
    bool banner = false;
    bool footer = false;  // the divider above the footer and the footer
};

MainPageBlocks mainPageBlocks(bool hasSnapshot, bool scanning, bool loadingHistory, bool hasMessage);

}  // namespace marrowfen
