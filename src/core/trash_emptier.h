#pragma once

#include <optional>
#include <string_view>

#include "core/deletion_guard.h"

namespace marrowfen::TrashEmptier {

// Empties a freedesktop Trash folder ("<data home>/Trash"): every entry of its files/ and
// info/ folders goes through the guarded folder emptying; the folders themselves stay. A Trash
// or a sub-folder that does not exist has nothing to empty. files/ goes first; when it stops
// part-way, only the info records whose item is gone are removed, so no record is left
// without its item and no surviving item loses its record. Synchronous; call off the main
// thread.
std::optional<CleanupFailure> empty(std::string_view trashFolder, const DeletionGuard& guard);

}  // namespace marrowfen::TrashEmptier
