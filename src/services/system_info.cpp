/*
 * Finds the system's version and CPU type, giving an empty string for what cannot be found. File
 * access is kept apart from parsing, so osVersion works on any os-release text.
 */
#include "services/system_info.h"

#include <sys/utsname.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace marrowfen::services::SystemInfo {
namespace {

QString unquote(QString value) {
    value = value.trimmed();
    // The closing quote must match the opening one. The size test keeps a lone quote character
    // from counting as both.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

}  // namespace

QString osVersion(const QString& osRelease) {
    for (const QString& line : osRelease.split(u'\n')) {
        if (!line.startsWith(QLatin1String("VERSION_ID="))) continue;
        const QString value = unquote(line.sliced(11));
        static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
        const auto match = number.match(value);
        if (!match.hasMatch()) return {};
        bool okMajor = false, okMinor = true;
        const qulonglong major = match.captured(1).toULongLong(&okMajor);
        const qulonglong minor = match.hasCaptured(2) ? match.captured(2).toULongLong(&okMinor) : 0;
        // Digits too many for 64 bits fail to convert and give an empty result. "04" converts to
        // 4, which is how "22.04" becomes "22.4".
        if (!okMajor || !okMinor) return {};
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    }
    return {};
}

QString readOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        // The second path is tried only when the first cannot be opened; an empty first file is
        // still the answer.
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
