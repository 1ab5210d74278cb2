/*
 * Answers the access question with a constant, without probing the system.
 */
#include "core/permissions.h"

namespace marrowfen::Permissions {

bool hasFullDiskAccess() { return true; }

}  // namespace marrowfen::Permissions
