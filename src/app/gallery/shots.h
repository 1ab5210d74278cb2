#pragma once

namespace marrowfen::Gallery {

// One picture of the gallery: the scene file scenes/<scene>.qml, shown in its `variant`,
// in a window of width by height points. It is rendered once light and once dark, to
// <scene>-<variant>-light.png and <scene>-<variant>-dark.png. A scene that holds an item
// named "hoverTarget" is drawn with the pointer resting on that item's centre.
struct Shot {
    const char* scene;
    const char* variant;
    int width;
    int height;
};

// Every view of the app in each of its states. A new view: its scene file and a line here.
inline constexpr Shot shots[] = {
    {"SmallViews", "card", 460, 260},
    {"Buttons", "rest", 460, 200},
    {"Buttons", "pressed", 460, 200},
    {"UsageBars", "fractions", 320, 260},
    {"IconButtons", "rest", 240, 60},
    {"IconButtons", "hovered", 240, 60},
    {"Logo", "sizes", 460, 180},
    {"Notices", "message", 460, 700},
    {"Notices", "link", 460, 700},
    {"Notices", "question", 460, 700},
};

}  // namespace marrowfen::Gallery
