/*
 * Registers the model's types with QML without touching the model's own headers. Empty structs and
 * namespaces carry the registration macros and point at the real type, so no object of them is
 * ever needed. Objects and lists get capitalised element names, values get lower-case value type
 * names. The enum classes at the end restate the model's enumerators with capitals, and
 * static_asserts tie their numbers to the model's, because the two sides exchange plain integers.
 * The model headers are included in full since registration needs complete types.
 */
#pragma once

// The model's objects, lists, values and enums as QML types of the Marrowfen module. None can
// be made in QML: the shell (or a test) makes the one AppModel and hands it to the root view,
// and everything else is reached through it.

#include <QObject>
#include <QtQml/qqml.h>

#include "app/model/app_model.h"
#include "app/model/cleanup_runner.h"
#include "app/model/confirmation_card.h"
#include "app/model/derived_lists.h"
#include "app/model/developer_tools.h"
#include "app/model/list_models.h"
#include "app/model/navigation.h"
#include "app/model/preferences.h"
#include "app/model/record_list.h"
#include "app/model/scan_pipeline.h"
#include "app/model/snapshot_history.h"
#include "app/model/space_level.h"
#include "app/model/space_watch.h"
#include "app/model/tab.h"
#include "app/model/tool_status.h"
#include "app/model/updates.h"
#include "app/model/value_types.h"

namespace marrowfen::Views {

// The pattern the element structs below share: Q_GADGET makes moc read the struct, QML_FOREIGN
// names the class whose properties and methods QML sees, and QML_NAMED_ELEMENT gives the QML name,
// which would otherwise be the struct's own. The QML_UNCREATABLE text is the error shown when QML
// tries to instantiate the type.
struct AppModelForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The shell or a test hands the one model in.")
};

struct PreferencesForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::Preferences)
    QML_NAMED_ELEMENT(Preferences)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct SpaceWatchForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::SpaceWatch)
    QML_NAMED_ELEMENT(SpaceWatch)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct ScanPipelineForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::ScanPipeline)
    QML_NAMED_ELEMENT(ScanPipeline)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct SnapshotHistoryForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::SnapshotHistory)
    QML_NAMED_ELEMENT(SnapshotHistory)
    QML_UNCREATABLE("Reached through the AppModel.")
};

// QML also hands this object back to C++: OverviewRules::backupCard() reads its now() and falls
// back to the system clock when given null.
struct DerivedListsForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DerivedLists)
    QML_NAMED_ELEMENT(DerivedLists)
    QML_UNCREATABLE("Reached through the AppModel.")
};

// A row's "trash" action ends here: ItemRowRules::perform() calls confirmRemoval() on the runner
// it gets from the AppModel.
struct CleanupRunnerForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::CleanupRunner)
    QML_NAMED_ELEMENT(CleanupRunner)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct ConfirmationCardForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::ConfirmationCard)
    QML_NAMED_ELEMENT(ConfirmationCard)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct NavigationForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::Navigation)
    QML_NAMED_ELEMENT(Navigation)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct DeveloperToolsForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DeveloperTools)
    QML_NAMED_ELEMENT(DeveloperTools)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct ToolStatusForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::ToolStatus)
    QML_NAMED_ELEMENT(ToolStatus)
    QML_UNCREATABLE("Reached through the AppModel.")
};

struct UpdatesForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::Updates)
    QML_NAMED_ELEMENT(Updates)
    QML_UNCREATABLE("Reached through the AppModel.")
};

// The one list whose QML name differs from its C++ name. QML already has a ListModel element of
// its own, so reusing that name would make it ambiguous in a file that imports both.
struct RecordListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::ListModel)
    QML_NAMED_ELEMENT(RecordList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct HistoryListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::HistoryList)
    QML_NAMED_ELEMENT(HistoryList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

// Passed back as the argument of OverviewRules::growthRows(), which returns no rows for null.
struct GrowthListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::GrowthList)
    QML_NAMED_ELEMENT(GrowthList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

// Passed back with a row number to OverviewRules::suggestionRows(), which turns one suggestion
// into several item rows.
struct SuggestionListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::SuggestionList)
    QML_NAMED_ELEMENT(SuggestionList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct FileListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::FileList)
    QML_NAMED_ELEMENT(FileList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct DeviceBackupListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DeviceBackupList)
    QML_NAMED_ELEMENT(DeviceBackupList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct WorktreeListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::WorktreeList)
    QML_NAMED_ELEMENT(WorktreeList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct DevCleanupListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DevCleanupList)
    QML_NAMED_ELEMENT(DevCleanupList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct HuggingFaceListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::HuggingFaceList)
    QML_NAMED_ELEMENT(HuggingFaceList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct DockerUsageListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DockerUsageList)
    QML_NAMED_ELEMENT(DockerUsageList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

struct OllamaModelListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::OllamaModelList)
    QML_NAMED_ELEMENT(OllamaModelList)
    QML_UNCREATABLE("Every list belongs to the model.")
};

// Read-only values; QML reads their fields (`space.volume.free`).

struct VolumeValueForeign {
    // A value type is copied into QML rather than referenced, so it has no owner to outlive and
    // needs no uncreatable note. Its QML name must begin with a lower-case letter.
    Q_GADGET
    QML_FOREIGN(marrowfen::VolumeValue)
    QML_VALUE_TYPE(volumeValue)
};

struct ScanProgressValueForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::ScanProgressValue)
    QML_VALUE_TYPE(scanProgressValue)
};

struct SnapshotSummaryForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::SnapshotSummary)
    QML_VALUE_TYPE(snapshotSummary)
};

// OverviewRules::trashCard() takes this value and reads its `hiddenItems` as maps with the keys
// "path" and "size"; renaming a key on one side only would give empty paths or zero sizes.
struct TrashValueForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::TrashValue)
    QML_VALUE_TYPE(trashValue)
};

// `lastBackup` has a meaning only while `hasLastBackup` is true; OverviewRules::backupCard()
// checks the flag before reading the date.
struct DeviceBackupValueForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::DeviceBackupValue)
    QML_VALUE_TYPE(deviceBackupValue)
};

// The model's own enum namespaces, so that tools reading the module's types resolve the
// properties typed by them (`navigation.tab`, `space.level`, `prefs.scope`); QML code uses the names below.
namespace TabEnumForeign {
// Q_NAMESPACE does for a namespace what Q_GADGET does for a struct: it gives moc a meta-object to
// attach the registration to.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(marrowfen::TabEnum)
QML_NAMED_ELEMENT(TabEnum)
}  // namespace TabEnumForeign

namespace SpaceLevelEnumForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(marrowfen::SpaceLevelEnum)
QML_NAMED_ELEMENT(SpaceLevelEnum)
}  // namespace SpaceLevelEnumForeign

namespace PreferenceEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(marrowfen::PreferenceEnums)
QML_NAMED_ELEMENT(PreferenceEnums)
}  // namespace PreferenceEnumsForeign

// Enumerations as QML names them: `Tab.Folders`, `SpaceLevel.Critical`, `ScanScope.Disk`,
// `AppPresence.Dock`, `ToolState.NotRunning`. QML reads an enumerator only when its name
// begins with a capital, so the model's values are named again here and checked against it.
class TabValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tab)
    QML_UNCREATABLE("An enumeration.")
public:
    // The order is the contract: Overview is 0, Folders 1, Files 2 and Developer 3.
    // MainPageRules::tabs() sends int(tab), so QML can compare its entries with `Tab.Folders` only
    // while both sides count alike.
    enum Value { Overview, Folders, Files, Developer };
    // Q_ENUM puts the enumerators in the meta-object; without it QML would read `Tab.Folders` as
    // undefined.
    Q_ENUM(Value)
};
class SpaceLevelValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SpaceLevel)
    QML_UNCREATABLE("An enumeration.")
public:
    // SummaryRules::summary() receives the level as an int and casts it back to the model's enum,
    // so a Critical sent from here must arrive as 2.
    enum Value { Ok, Low, Critical };
    Q_ENUM(Value)
};
class ScanScopeValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScanScope)
    QML_UNCREATABLE("An enumeration.")
public:
    enum Value { Home, Disk };
    Q_ENUM(Value)
};
class AppPresenceValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppPresence)
    QML_UNCREATABLE("An enumeration.")
public:
    enum Value { MenuBar, Dock };
    Q_ENUM(Value)
};
class ToolStateValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ToolState)
    QML_UNCREATABLE("An enumeration.")
public:
    // Ordered as the model's kinds are, not by severity: Ready is 0, Failed 1, Unknown 2, Checking
    // 3, NotInstalled 4 and NotRunning 5.
    enum Value { Ready, Failed, Unknown, Checking, NotInstalled, NotRunning };
    Q_ENUM(Value)
};

// Moving or inserting an enumerator on one side alone shifts the later numbers and stops the build
// here, instead of letting QML select the wrong tab. A tab inserted before Files in the model, for
// instance, would make its files 3 against 2 here. Extend the check along with the enum.
static_assert(int(TabValues::Developer) == int(marrowfen::Tab::developer) &&
              int(TabValues::Folders) == int(marrowfen::Tab::folders) && int(TabValues::Files) == int(marrowfen::Tab::files));
// Low must be 1 and Critical 2 on both sides.
static_assert(int(SpaceLevelValues::Low) == int(marrowfen::SpaceLevel::low) &&
              int(SpaceLevelValues::Critical) == int(marrowfen::SpaceLevel::critical));
// With two scopes, Disk at 1 on both sides settles the order.
static_assert(int(ScanScopeValues::Disk) == int(marrowfen::ScanScope::disk));
static_assert(int(AppPresenceValues::Dock) == int(marrowfen::AppPresence::dock));
// Checks values spread along the list, 5, 3 and 1, so an insertion before any of them on one side
// is caught.
static_assert(int(ToolStateValues::NotRunning) == int(marrowfen::ToolStatus::Kind::notRunning) &&
              int(ToolStateValues::Checking) == int(marrowfen::ToolStatus::Kind::checking) &&
              int(ToolStateValues::Failed) == int(marrowfen::ToolStatus::Kind::failed));

}  // namespace marrowfen::Views
