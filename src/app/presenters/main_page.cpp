/*
 * Picks the main page's state from three flags, then derives from that state which blocks show.
 */
#include "app/presenters/main_page.h"

namespace marrowfen {

// The order of the tests is the priority: a snapshot wins over a running scan, and a scan wins
// over loading history. With scanning and loadingHistory both true and no snapshot, the result is
// firstScan.
MainPageState mainPageState(bool hasSnapshot, bool scanning, bool loadingHistory) {
    if (hasSnapshot) return MainPageState::tabs;
    if (scanning) return MainPageState::firstScan;
    return loadingHistory ? MainPageState::loadingHistory : MainPageState::welcome;
}

MainPageBlocks mainPageBlocks(bool hasSnapshot, bool scanning, bool loadingHistory, bool hasMessage) {
    const MainPageState state = mainPageState(hasSnapshot, scanning, loadingHistory);
    MainPageBlocks blocks;
    blocks.loadingHistory = state == MainPageState::loadingHistory;
    blocks.welcome = state == MainPageState::welcome;
    const bool alone = blocks.loadingHistory || blocks.welcome;
    blocks.summary = !alone;
    blocks.firstScan = state == MainPageState::firstScan;
    blocks.tabBar = state == MainPageState::tabs;
    blocks.banner = !alone && hasMessage;
    blocks.footer = !alone;
    return blocks;
}

}  // namespace marrowfen
