#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/model/value_types.h"
#include "app/presenters/suggestion_rows.h"

namespace marrowfen {
class DerivedLists;
class GrowthList;
class SuggestionList;
}  // namespace marrowfen

namespace marrowfen::Views {

// The Overview tab's rules as QML calls them (see app/presenters/what_grew.h,
// suggestion_rows.h and overview_cards.h), in the current locale, paths shown against
// Format's home folder.
class OverviewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "What grew" under its header: a map with `showsFreeChange`, `showsRows` and
    // `placeholder` (empty while rows show).
    Q_INVOKABLE QVariantMap whatGrew(bool hasBaseline, bool baselineUnavailable, int growthCount,
                                     bool hasBaselineFree, bool hasSnapshot) const;
    Q_INVOKABLE QString freeChange(qint64 before, qint64 after) const;
    Q_INVOKABLE bool showsPicker(int historyCount, bool hasBaseline) const;
    Q_INVOKABLE QString pickerTitle(const QDateTime& entry, const QDateTime& latest) const;
    Q_INVOKABLE int visibleRows(int count, bool showAll) const;
    Q_INVOKABLE bool showsExpandButton(int count) const;
    Q_INVOKABLE QString expandTitle(int count, bool showAll) const;
    // The growth rows shown (the first five unless `showAll`), each a map with `path`,
    // `size`, `isDirectory`, `title`, `subtitle`, `sizeText` and `folderToOpen`.
    Q_INVOKABLE QVariantList growthRows(marrowfen::GrowthList* growth, bool showAll) const;
    // The folder a tap on an item opens in the Folders tab.
    Q_INVOKABLE QString folderToOpen(const QString& path, bool isDirectory) const;

    // The item rows of the suggestion in `row` of `list`, each a map with `kind` ("single",
    // "header", "location"), `path`, `title`, `subtitle`, `size`, `symbol`,
    // `hasChevronColumn`, `showsChevron`, `canTrash`, `buttonTitle`, `isBusy`. `expandedIds`
    // names the expanded groups, `running` the clean-ups under way.
    Q_INVOKABLE QVariantList suggestionRows(marrowfen::SuggestionList* list, int row, const QStringList& expandedIds,
                                            const QStringList& running) const;

    // The cards of the Trash and of an old backup: maps with `headline`, `detail`, `isBusy`
    // and `busyText`. The backup's date is told relative to the clock of `lists`, the one that
    // also found it old.
    Q_INVOKABLE QVariantMap trashCard(const marrowfen::TrashValue& trash, const QStringList& running) const;
    Q_INVOKABLE QVariantMap backupCard(const marrowfen::DeviceBackupValue& backup, marrowfen::DerivedLists* lists,
                                       const QStringList& running) const;
};

// Which suggestion groups are expanded, by suggestion id: the tab keeps one, so a group stays
// open when its list is rebuilt.
class SuggestionExpansion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged)
public:
    using QObject::QObject;
    QStringList ids() const;
    Q_INVOKABLE bool isExpanded(const QString& id) const { return expansion_.isExpanded(id.toStdString()); }
    Q_INVOKABLE void toggle(const QString& id);

signals:
    void idsChanged();

private:
    SuggestionRows::Expansion expansion_;
};

}  // namespace marrowfen::Views
