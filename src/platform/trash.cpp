#include "platform/trash.h"

#include <cerrno>

#include "platform/home_locations.h"

namespace marrowfen::Platform {

Trash::Trash(std::string folder) : folder_(std::move(folder)) {}

Trash Trash::forHome(std::string_view home) { return Trash(dataHome(home) + "/Trash"); }

std::string Trash::filesFolder() const { return folder_ + "/files"; }
std::string Trash::infoFolder() const { return folder_ + "/info"; }

Trash::Result Trash::moveToTrash(std::string_view) const { return {{}, ENOSYS, "not implemented yet"}; }

}  // namespace marrowfen::Platform
