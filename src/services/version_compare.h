#pragma once

#include <QStringView>

namespace marrowfen::services {

// Compares two version texts the way the feed's bounds are meant: runs of digits by their
// numeric value (1.10 after 1.9, any length, leading zeros ignored), other characters one by
// one, and a text that ends first is lower (1.2 before 1.2.0). Negative, zero or positive.
int compareVersions(QStringView a, QStringView b);

}  // namespace marrowfen::services
