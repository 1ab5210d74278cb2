#pragma once

#include <string>
#include <vector>

namespace marrowfen::Desktop {

// Makes fontconfig leave out, for this process, the font files whose paths match one of
// `globs` (fontconfig's own glob syntax). Call before anything reads the font list: Qt reads
// it once, at its first font. False when fontconfig refused the configuration; the process
// then keeps the system's as it was.
bool leaveOutFontFiles(const std::vector<std::string>& globs);

}  // namespace marrowfen::Desktop
