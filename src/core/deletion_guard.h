#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marrowfen {

// Why a clean-up did not (fully) happen.
struct CleanupFailure {
    enum class Kind {
        refused,                // the guard refused; text: displayed path, blank, reason
        other,                  // the operation failed; text: one line describing it
        needsFullDiskAccess,    // the operation failed for lack of permission; text: the item, displayed
        unchangeable,           // an item is immutable or append-only (chattr +i, +a), so not even its
                                // owner may delete it; text: that item's displayed path
    };

    Kind kind = Kind::other;
    std::string text;
    // True when the operation had already removed something before it stopped, so callers
    // can tell "nothing deleted" from "some deleted". Removed entries stay removed.
    bool partial = false;

    static CleanupFailure refused(std::string text) { return {Kind::refused, std::move(text), false}; }
    static CleanupFailure other(std::string text) { return {Kind::other, std::move(text), false}; }
    static CleanupFailure needsFullDiskAccess(std::string item = {}) {
        return {Kind::needsFullDiskAccess, std::move(item), false};
    }
    static CleanupFailure unchangeable(std::string displayedPath) {
        return {Kind::unchangeable, std::move(displayedPath), false};
    }

    friend bool operator==(const CleanupFailure&, const CleanupFailure&) = default;
};

// A path the deletion guard looked at: when allowed, `path` is its normal form, the one the
// deletion takes, so that the path is normalised once.
struct CheckedPath {
    std::string path;                        // normal form; empty when refused
    std::optional<std::string_view> reason;  // nothing: allowed
    CleanupFailure refusal;                  // "<displayed path> <reason>", when refused

    bool allowed() const { return !reason; }
};

// The path rules every deletion passes first. A plain value: build once, use from any thread.
// The protected set is read when the guard is made; make one per clean-up so that user
// folders moved or re-linked since are protected where they are now.
class DeletionGuard {
public:
    struct Options {
        bool outsideHomeAllowed = false;  // skip the inside-home test
        bool linkItself = false;          // a link at the path is meant to go as a link
    };

    // Reasons returned by check().
    static constexpr std::string_view notPlainAbsolute = "isn't a plain absolute path";
    static constexpr std::string_view protectedFolder = "is a protected folder";
    // A folder that a protected one lies below: deleting it would take that one with it (a
    // user folder configured at ~/work/docs, say, inside a project folder being deleted).
    static constexpr std::string_view holdsProtectedFolder = "holds a protected folder";
    static constexpr std::string_view outsideHome = "is outside your home folder";
    static constexpr std::string_view symbolicLink = "is a symbolic link";
    // With a home folder of "/" (HOME unset, no password entry) every path would count as
    // inside it, so nothing at all is deleted.
    static constexpr std::string_view noHomeFolder = "can't be deleted without a known home folder";

    // The protected set is
    // computed here, once: it reads XDG_*_HOME and the user's user-dirs.dirs, and adds the real
    // path (links resolved now) of every protected folder beside its written one.
    explicit DeletionGuard(std::string_view home);

    const std::string& home() const { return home_; }
    // False for a home folder of "/" or one that is not a plain absolute path: check() then
    // refuses every path.
    bool knowsHome() const { return knowsHome_; }

    // Exact paths (normal form) that are never deleted: system folders, the home folder and
    // its main places (XDG user folders, data, config and cache homes, the Trash and its
    // files/ and info/), each also at its real path.
    const std::set<std::string, std::less<>>& protectedPaths() const { return protected_; }

    // Nothing when `path` may be deleted, else one of the reasons above. Repeated slashes and
    // "." components are folded first, so "~//Documents" or "~/Documents/." are the folder
    // itself; any ".." makes the path not plain.
    // A path a protected folder lies strictly below is refused too, so a deletion never takes
    // one with it. Both tests are made on the path and on its real path (the folder that holds
    // it with links resolved), so a protected folder reached through a link, or one that is a
    // link, is found too.
    std::optional<std::string_view> check(std::string_view path, Options options) const;
    std::optional<std::string_view> check(std::string_view path) const { return check(path, Options{}); }

    // The same tests, with the normal form to delete or the refusal to report. A refusal for a
    // link on the way names the link.
    CheckedPath allow(std::string_view path, Options options) const;

    // The normal form check() tests: "//" and "." folded, no final "/". Nothing when the path is not plain and absolute.
    static std::optional<std::string> normalForm(std::string_view path);

    // The first folder on the way to `path` (below the home folder for a path inside it, else
    // below "/") that is a symbolic link, in normal form; nothing when there is none.
    std::optional<std::string> linkOnTheWay(std::string_view path) const;

private:
    std::string home_;
    std::string realHome_;  // empty when the home folder does not resolve
    bool knowsHome_ = false;
    std::set<std::string, std::less<>> protected_;
};

}  // namespace marrowfen
