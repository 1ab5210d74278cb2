/*
 * Holds one process-wide function that supplies the update service; the function-local static is
 * constructed on first use, whichever call comes first.
 */
#include "app/model/updates.h"

#include <utility>

namespace marrowfen {
namespace {

std::function<Updates*()>& provider() {
    static std::function<Updates*()> installed;
    return installed;
}

}  // namespace

Updates* Updates::shared() {
    const auto& ask = provider();
    return ask ? ask() : nullptr;
}

void Updates::setProvider(std::function<Updates*()> provider_) {
    provider() = std::move(provider_);
}

}  // namespace marrowfen
