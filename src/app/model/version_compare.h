#pragma once

#include <QStringView>

namespace marrowfen {

// The one version order (feed bounds, update offers, tool versions found on disk): runs of ASCII
// digits by their numeric value (1.10 after 1.9, any length, leading zeros ignored), every other
// character one by one (other scripts' digits too), and a text that ends first is lower (1.2
// before 1.2.0). Negative, zero or positive.
int compareVersions(QStringView a, QStringView b);

}  // namespace marrowfen
