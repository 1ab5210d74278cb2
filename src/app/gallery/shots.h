#pragma once

#include "app/gallery/fixture_model.h"

namespace marrowfen::Gallery {

// One picture of the gallery: the scene file scenes/<scene>.qml, shown in its `variant`,
// in a window of width by height points. It is rendered once light and once dark, to
// <scene>-<variant>-light.png and <scene>-<variant>-dark.png. With a fixture other than none
// the scene's `model` property receives a real AppModel in that state (see FixtureModel). A
// scene that holds an item named "hoverTarget" is drawn with the pointer resting on it.
struct Shot {
    const char* scene;
    const char* variant;
    int width;
    int height;
    Fixture fixture = Fixture::none;
    int64_t freeBytes = 45'000'000'000;  // the volume's free space in the fixture
    ToolScene tools = ToolScene::none;    // what Docker and Ollama answer in the fixture
};

// Every view of the app in each of its states. A new view: its scene file and a line here.
inline constexpr Shot shots[] = {
    {"SmallViews", "card", 460, 260},
    {"About", "version", 300, 150},
    {"Buttons", "rest", 460, 200},
    {"Buttons", "pressed", 460, 200},
    {"UsageBars", "fractions", 320, 260},
    {"IconButtons", "rest", 240, 60},
    {"IconButtons", "hovered", 240, 60},
    {"Logo", "sizes", 460, 180},
    {"Fixtures", "fresh", 460, 300, Fixture::fresh},
    {"Fixtures", "scanned", 460, 300, Fixture::scanned},
    {"Fixtures", "scanning", 460, 300, Fixture::scanning, 9'000'000'000},
    {"KitControls", "rest", 460, 520},
    {"KitControls", "pressed", 460, 520},
    {"KitControls", "disabled", 460, 520},
    {"Notices", "message", 460, 700},
    {"Notices", "link", 460, 700},
    {"Notices", "question", 460, 700},
    {"Notices", "long", 460, 700},
    {"Notices", "marks", 460, 700},
    {"Welcome", "panel", 460, 700, Fixture::staged},
    {"Root", "loadingHistory", 460, 700, Fixture::staged},
    {"Root", "firstScan", 460, 700, Fixture::staged},
    {"Root", "firstScanUnknown", 460, 700, Fixture::staged},
    {"Root", "tabs", 460, 700, Fixture::staged},
    {"Root", "files", 460, 700, Fixture::staged},
    {"Root", "scanning", 460, 700, Fixture::staged},
    {"Root", "low", 460, 700, Fixture::staged},
    {"Root", "critical", 460, 700, Fixture::staged},
    {"Root", "banner", 460, 700, Fixture::staged},
    {"Root", "confirmation", 460, 700, Fixture::staged},
    {"Root", "settings", 460, 700, Fixture::staged},
    {"Root", "windowed", 460, 700, Fixture::staged},
    {"Overview", "growth", 460, 700, Fixture::overview},
    {"Overview", "cards", 460, 1100, Fixture::overview},
    {"Overview", "placeholders", 460, 700, Fixture::fresh},
    {"Overview", "expanded", 460, 700, Fixture::overview},
    {"Rows", "list", 460, 520, Fixture::scanned},
    {"Rows", "menu", 460, 520, Fixture::scanned},
    {"DeveloperTab", "filled", 460, 1280, Fixture::developer, 45'000'000'000, ToolScene::ready},
    {"DeveloperTab", "hovered", 460, 1280, Fixture::developer, 45'000'000'000, ToolScene::ready},
    {"DeveloperTab", "docker-pruning", 460, 520, Fixture::fresh, 45'000'000'000, ToolScene::pruning},
    {"DeveloperTab", "docker-empty", 460, 520, Fixture::fresh, 45'000'000'000, ToolScene::readyEmpty},
    {"DeveloperTab", "docker-checking", 460, 360, Fixture::fresh, 45'000'000'000, ToolScene::checking},
    {"DeveloperTab", "docker-not-running", 460, 360, Fixture::fresh, 45'000'000'000, ToolScene::notRunning},
    {"DeveloperTab", "docker-failed", 460, 360, Fixture::fresh, 45'000'000'000, ToolScene::failed},
    {"DeveloperTab", "docker-not-installed", 460, 360, Fixture::fresh, 45'000'000'000, ToolScene::none},
    {"Settings", "tray", 460, 900, Fixture::staged},
    {"Settings", "window", 460, 900, Fixture::staged},
    // The rows per build: tray and window above are the default build (no services).
    {"Settings", "feed", 460, 900, Fixture::staged},
    {"Settings", "feedAndUsage", 460, 900, Fixture::staged},
    {"Folders", "root", 460, 560, Fixture::scanned},
    {"Folders", "folder", 460, 560, Fixture::scanned},
    {"Folders", "hovered", 460, 560, Fixture::scanned},
    {"Folders", "small", 460, 300, Fixture::scanned},
    {"LargeFiles", "list", 460, 640, Fixture::scanned},
    {"LargeFiles", "empty", 460, 200, Fixture::fresh},
    {"Focus", "tab", 460, 700, Fixture::scanned},
    {"Focus", "button", 460, 700, Fixture::scanned},
    {"Focus", "row", 460, 700, Fixture::scanned},
    {"HostileNames", "files", 460, 520, Fixture::hostile},
    {"HostileNames", "folder", 460, 520, Fixture::hostile},
    {"HostileNames", "card", 460, 520, Fixture::hostile},
};

}  // namespace marrowfen::Gallery
