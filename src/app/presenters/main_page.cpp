/*
 * Reduces the scan flags to one page state and derives the blocks from it, so they can't
 * contradict each other.
 */
#include "app/presenters/main_page.h"

namespace marrowfen {

MainPageState mainPageState(bool hasSnapshot, bool scanning) {
    // The snapshot is tested first, so a rescan keeps the tabs on screen.
    if (hasSnapshot) return MainPageState::tabs;
    return scanning ? MainPageState::firstScan : MainPageState::welcome;
}

MainPageBlocks mainPageBlocks(bool hasSnapshot, bool scanning, bool hasMessage) {
    const MainPageState state = mainPageState(hasSnapshot, scanning);
    MainPageBlocks blocks;
    blocks.welcome = state == MainPageState::welcome;
    blocks.summary = !blocks.welcome;
    blocks.firstScan = state == MainPageState::firstScan;
    blocks.tabBar = state == MainPageState::tabs;
    blocks.banner = !blocks.welcome && hasMessage;
    blocks.footer = !blocks.welcome;
    return blocks;
}

}  // namespace marrowfen
