#pragma once

namespace marrowfen::Permissions {

// Linux has no privacy gate over reading the user's files, so access is always granted; a
// folder that cannot be read is simply left out of a scan's totals.
bool hasFullDiskAccess();

}  // namespace marrowfen::Permissions
