/*
 * Builds a snapshot from finished scan values, moving the node tree in rather than copying it
 * again, and stamps it with currentFormat; a default-constructed snapshot leaves its format empty.
 */
#include "core/snapshot.h"

#include <utility>

namespace marrowfen {

Snapshot::Snapshot(Date date_, double duration_, Node root_, int64_t fileCount_, int64_t volumeFree_,
                   int64_t volumeTotal_, int64_t minNodeSize_, std::optional<uint64_t> eventID_,
                   std::optional<Date> fullScanDate_)
    : date(date_),
      duration(duration_),
      root(std::move(root_)),
      fileCount(fileCount_),
      volumeFree(volumeFree_),
      volumeTotal(volumeTotal_),
      minNodeSize(minNodeSize_),
      eventID(eventID_),
      fullScanDate(fullScanDate_),
      format(currentFormat) {}

}  // namespace marrowfen
