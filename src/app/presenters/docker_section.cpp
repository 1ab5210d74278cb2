/*
 * Maps Docker's state and disk usage figures to what its section shows. The form settles which
 * part of the section appears, while the remaining functions turn one row's type, counts and byte
 * sizes into texts, a symbol, a tone and flags. Each answer depends on the arguments and the text
 * formatting alone, as nothing is stored between calls.
 */
#include "app/presenters/docker_section.h"

#include <QCoreApplication>

#include "app/model/locale_format.h"

namespace marrowfen::DockerSection {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("DockerSection", text); }
}  // namespace

Form form(ToolStatus::Kind kind, const QString& failure) {
    using Kind = ToolStatus::Kind;
    // Every kind is listed and there is no default, so compilers that check enum switches can
    // point out a newly added kind. The return below the switch covers a value outside the enum.
    switch (kind) {
    case Kind::ready: return {true, true, {}, false};
    case Kind::unknown:
    case Kind::checking: return {true, false, tr("Checking Docker…"), true};
    case Kind::notInstalled: return {};
    case Kind::notRunning: return {true, false, tr("Start Docker to see what can be cleaned up."), false};
    case Kind::failed: return {true, false, tr("Couldn't read Docker's disk usage: ") + failure, false};
    }
    return {};
}

QString headerTotal(int64_t bytes) { return bytes >= 1 ? formatBytes(bytes) : QString(); }

bool isListed(int64_t count, int64_t size) { return count >= 1 || size >= 1; }

bool canCleanUp(int64_t reclaimable) { return reclaimable >= 1'000'000; }

QString label(const QString& type) {
    if (type == u"Images") return tr("Unused images");
    if (type == u"Containers") return tr("Stopped containers");
    if (type == u"Local Volumes") return tr("Unused volumes");
    if (type == u"Build Cache") return tr("Unused build cache");
    // A type without its own label still gets a readable one: "Networks" becomes "Unused
    // networks".
    return tr("Unused ") + type.toLower();
}

QString symbol(const QString& type) {
    if (type == u"Images") return QStringLiteral("layers");
    if (type == u"Containers") return QStringLiteral("inventory_2");
    if (type == u"Local Volumes") return QStringLiteral("dns");
    return QStringLiteral("construction");
}

QString subtitle(int64_t size, int64_t active, int64_t count) {
    // The spaces around these fragments belong to the translated texts; a translation that drops
    // them would run the numbers and words together.
    return formatBytes(size) + tr(" total · ") + QString::number(active) + tr(" of ") + QString::number(count) +
           tr(" in use");
}

QString amount(int64_t reclaimable) { return reclaimable >= 1 ? formatBytes(reclaimable) : tr("None"); }

Tone amountTone(int64_t reclaimable) {
    // The bound is strict: exactly 1,000,000,000 bytes still gives ink.
    if (reclaimable > 1'000'000'000) return Tone::warning;
    if (reclaimable >= 1) return Tone::ink;
    return Tone::tertiary;
}

bool isRemovable(const QString& type, int64_t reclaimable) { return type == u"Local Volumes" && reclaimable >= 1; }

// The removing flag keeps the overlay up after the pointer has left the row.
bool showsOverlay(bool removable, bool hovered, bool removing) { return removable && (hovered || removing); }

}  // namespace marrowfen::DockerSection
