#pragma once

#include <QString>

namespace marrowfen::services {

// What the usage event says about the machine.
namespace SystemInfo {

// os-release's VERSION_ID text cut to its first two dot-separated fields, as written ("22.04"
// stays "22.04", "12" stays "12", "15.1.1" gives "15.1"); empty when there is no VERSION_ID.
QString osVersion(const QString& osRelease);

// The running system's os-release (/etc/os-release, else /usr/lib/os-release), read afresh.
QString readOsRelease();

// The machine's CPU architecture as the kernel names it (uname's machine: "x86_64",
// "aarch64"), not the architecture this program was built for.
QString cpuArchitecture();

}  // namespace SystemInfo
}  // namespace marrowfen::services
