#pragma once

#include <QString>

namespace marrowfen::ItemIcons {

// The symbol name (see Symbols) an item row shows for an entry, judged by its name alone:
// `name` is an entry name such as the row's title, never a path, and the file is never opened
// or looked up on disk, so a folder named "Movies.mov" is a folder only because `isDirectory`
// says so.
//
// Folders: "apps" for a name ending in ".app", "photo_library" for ".photoslibrary",
// "library_music" for ".musiclibrary" and ".tvlibrary" (extensions compared in lower case),
// "delete" for a Trash folder (".Trash", the freedesktop "Trash" and ".Trash-<uid>",
// case-sensitive), else "folder".
//
// Files: "storage" when the lowercased name contains ".img" anywhere or is "docker.raw";
// "insert_drive_file" without an extension (none after the last dot, a leading dot not
// counting: ".zshrc" has none); otherwise by the freedesktop MIME type of the lowercased name's
// globs: video "movie", image "image", audio "graphic_eq", disk images (iso, raw, dmg, qcow2,
// vmdk, vdi, vhd) "storage", archives and Linux packages (zip, tar and its compressed forms,
// 7z, rar, deb, rpm, snap, flatpak, jar) "folder_zip", an AppImage "apps", and
// "insert_drive_file" for anything else or unknown. Only the matched type itself decides, never its
// ancestors: the freedesktop tree files JSON and scripts under application/x-executable and
// office documents under application/zip, and none of those is a program or an archive.
//
// Safe from any thread (QMimeDatabase is).
QString symbol(const QString& name, bool isDirectory);

}  // namespace marrowfen::ItemIcons
