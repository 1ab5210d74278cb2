#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

#include "app/model/space_level.h"

namespace marrowfen::StatusIcon {

// The square sizes, in logical pixels, that trays ask for; each is drawn at scale 1 and 2.
inline constexpr std::array<int, 5> kSizes{16, 22, 24, 32, 48};

// The ink of the tray icon for a level. Trays give no template tinting and their panels may
// be light or dark whatever the desktop's scheme, so each level has one colour that keeps at
// least 3:1 contrast against both white and black: a warm grey when all is well, the warning
// orange when space is low, the critical red when it is almost gone.
QColor color(SpaceLevel level);

// The icon drawn into a `size`-pixel square at `scale` device pixels per logical pixel (the
// image's device pixel ratio is `scale`). With an empty `figure`, the logo: its four parts,
// fitted to whole device pixels so small sizes stay crisp. With a figure (the short text of
// statusFigureText, at most four characters), that text in place of the logo, as large as
// fits. Transparent elsewhere. Needs a QGuiApplication for the figure's font; any thread.
QImage image(int size, qreal scale, SpaceLevel level, const QString& figure = {});

// The icon at any size and scale, drawn when asked (kSizes are the sizes it offers), for the
// XEmbed icon and the window frame. GUI thread only.
QIcon icon(SpaceLevel level, const QString& figure = {});

}  // namespace marrowfen::StatusIcon
