#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace marrowfen {

// A pending destructive action, shown as a modal card. Its identity is `id`, a fresh random
// value per confirmation; there is deliberately no equality, so every write notifies.
struct Confirmation {
    QUuid id = QUuid::createUuid();
    QString title;
    QString subject;
    std::optional<QString> detail;
    QString note;
    QString actionTitle;
    std::function<void()> perform;  // runs on the main thread
};

}  // namespace marrowfen
