#pragma once

#include <QString>

namespace marrowfen::services {

// What the usage event says about the machine.
namespace SystemInfo {

// os-release's VERSION_ID as "major.minor" in decimal ("12" gives "12.0", "22.04" gives
// "22.4", "15.1.1" gives "15.1"); empty when there is no numeric VERSION_ID.
QString osVersion(const QString& osRelease);

// The running system's os-release (/etc/os-release, else /usr/lib/os-release), read afresh.
QString readOsRelease();

// The machine's CPU architecture as the kernel names it (uname's machine: "x86_64",
// "aarch64"), not the architecture this program was built for.
QString cpuArchitecture();

}  // namespace SystemInfo
}  // namespace marrowfen::services
