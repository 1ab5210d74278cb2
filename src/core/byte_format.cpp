#include "core/byte_format.h"

namespace marrowfen::ByteFormat {

std::string string(int64_t, const NumberLocale&) { return {}; }

}  // namespace marrowfen::ByteFormat
