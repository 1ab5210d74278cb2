#include "platform/io_priority.h"

namespace marrowfen::Platform {

IdleIOPriority::IdleIOPriority(bool) {}
IdleIOPriority::~IdleIOPriority() = default;
void raiseDescriptorLimit(unsigned long) {}

}  // namespace marrowfen::Platform
