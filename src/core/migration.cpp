#include "core/migration.h"

namespace marrowfen::Migration {

Result fromLoftmere(Platform::UserDefaults&, Platform::UserDefaults*, std::string_view) { return {}; }

}  // namespace marrowfen::Migration
