#pragma once

#include <QString>

#include <cstdint>

#include "app/model/tool_status.h"

namespace marrowfen::DockerSection {

// The identifiers a Docker clean-up holds in runningCleanups while it runs.
inline constexpr const char* pruneId = "docker";
inline constexpr const char* volumesPruneId = "docker-volumes";

// What the section shows for one state of Docker. `ready` is the usage card with its footer;
// otherwise `text` (with a spinner while `busy`) sits under the header. Not installed shows
// nothing, header included.
struct Form {
    bool visible = false;
    bool ready = false;
    QString text;
    bool busy = false;
};
Form form(ToolStatus::Kind kind, const QString& failure);

// The header's trailing text: the byte text of the total when it is at least 1 byte, else
// nothing. Also the worktree and caches headers' rule.
QString headerTotal(int64_t bytes);

// A usage row is listed unless both its count and its size are 0.
bool isListed(int64_t count, int64_t size);

// The prune button is enabled from 1,000,000 reclaimable bytes (volumes not counted).
bool canCleanUp(int64_t reclaimable);

// The row's label and symbol name by Docker's type, compared as exact text.
QString label(const QString& type);
QString symbol(const QString& type);

// "2.1 GB total · 3 of 12 in use": the in-use count first, counts as plain integers.
QString subtitle(int64_t size, int64_t active, int64_t count);

// The byte text of the reclaimable amount, or "None" below 1 byte.
QString amount(int64_t reclaimable);

enum class Tone { ink, warning, tertiary };
// Above 1,000,000,000 bytes: warning; from 1: ink; 0 or less: tertiary.
Tone amountTone(int64_t reclaimable);

// Only the "Local Volumes" row with something to free offers "Remove" and a hover strip.
bool isRemovable(const QString& type, int64_t reclaimable);
// The overlay shows on a removable row while hovered, or while its removal runs.
bool showsOverlay(bool removable, bool hovered, bool removing);

}  // namespace marrowfen::DockerSection
