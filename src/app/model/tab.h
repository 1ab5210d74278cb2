#pragma once

#include <QObject>

#include <array>
#include <optional>
#include <string_view>

namespace marrowfen {

namespace TabEnum {
Q_NAMESPACE

// The panel's tabs, in display order.
enum class Tab { overview, folders, files, developer };
Q_ENUM_NS(Tab)

}  // namespace TabEnum

using TabEnum::Tab;

namespace Tabs {

inline constexpr std::array<Tab, 4> all = {Tab::overview, Tab::folders, Tab::files, Tab::developer};

// The tab's title, which is also its identity: "Overview", "Folders", "Large files", "Developer".
std::string_view title(Tab tab);

// The tab whose title equals `title` exactly (case-sensitive); nothing for any other text.
std::optional<Tab> fromTitle(std::string_view title);

}  // namespace Tabs
}  // namespace marrowfen
