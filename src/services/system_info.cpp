/*
 * Reads the operating system's version and the processor architecture on Linux, giving an empty
 * string when a value cannot be found. osVersion() takes the text as an argument, normally what
 * readOsRelease() returns, so it can be run on any sample.
 */
#include "services/system_info.h"

#include <sys/utsname.h>

#include <QFile>
#include <QStringList>

namespace marrowfen::services::SystemInfo {
namespace {

QString unquote(QString value) {
    value = value.trimmed();
    // The size check keeps a lone quote mark from counting as both ends.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

}  // namespace

QString osVersion(const QString& osRelease) {
    for (const QString& line : osRelease.split(u'\n')) {
        if (!line.startsWith(QLatin1String("VERSION_ID="))) continue;
        // The text as written, so "22.04" keeps its zero; only a patch field and beyond go.
        const QStringList fields = unquote(line.sliced(11)).split(u'.');
        // "15.6.1" gives "15.6", and a single field such as "41" stays as it is.
        return fields.mid(0, 2).join(u'.');
    }
    return {};
}

QString readOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.read(64 * 1024));
    }
    return {};
}

QString cpuArchitecture() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    return QString::fromLocal8Bit(names.machine);
}

}  // namespace marrowfen::services::SystemInfo
