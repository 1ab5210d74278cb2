#pragma once

#include <QString>

#include <functional>

namespace marrowfen {

// The optional button of a result message (for example "Open Settings"). No equality.
struct MessageAction {
    QString title;
    std::function<void()> perform;  // runs on the main thread
};

}  // namespace marrowfen
