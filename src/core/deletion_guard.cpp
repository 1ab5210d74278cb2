#include "core/deletion_guard.h"

namespace marrowfen {

DeletionGuard::DeletionGuard(std::string_view home) : home_(home) {}

std::optional<std::string_view> DeletionGuard::check(std::string_view, Options) const { return protectedFolder; }

std::optional<std::string> DeletionGuard::normalForm(std::string_view) { return std::nullopt; }

}  // namespace marrowfen
