#include "app/shell/window_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWindow>

#include <utility>

namespace marrowfen {

void installWindowShortcuts(QWindow* window, std::function<void()> escape,
                            std::function<void(WindowCommand)> command) {
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(cancel, &QShortcut::activated, window, std::move(escape));
    const std::pair<QKeyCombination, WindowCommand> keys[] = {
        {Qt::CTRL | Qt::Key_Comma, WindowCommand::settings}, {Qt::CTRL | Qt::Key_Q, WindowCommand::quit},
        {Qt::CTRL | Qt::Key_H, WindowCommand::hide},         {Qt::CTRL | Qt::Key_W, WindowCommand::close},
        {Qt::CTRL | Qt::Key_M, WindowCommand::minimize},
    };
    for (const auto& [key, which] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        QObject::connect(shortcut, &QShortcut::activated, window, [command, which = which] { command(which); });
    }
}

}  // namespace marrowfen
