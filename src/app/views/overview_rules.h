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

// The "What grew" section's frame (see app/presenters/what_grew.h).
struct WhatGrewForm {
    Q_GADGET
    QML_VALUE_TYPE(whatGrewForm)
    Q_PROPERTY(bool showsPicker MEMBER showsPicker CONSTANT)
    Q_PROPERTY(bool showsFreeChange MEMBER showsFreeChange CONSTANT)
    Q_PROPERTY(QString freeChange MEMBER freeChange CONSTANT)
    Q_PROPERTY(bool showsRows MEMBER showsRows CONSTANT)
    Q_PROPERTY(QString placeholder MEMBER placeholder CONSTANT)
    Q_PROPERTY(bool showsExpandButton MEMBER showsExpandButton CONSTANT)
    Q_PROPERTY(QString expandTitle MEMBER expandTitle CONSTANT)
public:
    bool showsPicker = false;
    bool showsFreeChange = false;
    QString freeChange;         // the free-space line, empty while it does not show
    bool showsRows = false;
    QString placeholder;        // empty while the rows show
    bool showsExpandButton = false;
    QString expandTitle;
};

// One growth row.
struct GrowthRowForm {
    Q_GADGET
    QML_VALUE_TYPE(growthRowForm)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(bool isDirectory MEMBER isDirectory CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString sizeText MEMBER sizeText CONSTANT)
    Q_PROPERTY(QString folderToOpen MEMBER folderToOpen CONSTANT)
public:
    QString path;
    qint64 size = 0;
    bool isDirectory = false;
    QString title;
    QString subtitle;
    QString sizeText;
    QString folderToOpen;   // what a tap opens in the Folders tab
};

// One item row of a suggestion: `kind` "single", "header" or "location".
struct SuggestionRowForm {
    Q_GADGET
    QML_VALUE_TYPE(suggestionRowForm)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(bool hasChevronColumn MEMBER hasChevronColumn CONSTANT)
    Q_PROPERTY(bool showsChevron MEMBER showsChevron CONSTANT)
    Q_PROPERTY(bool canTrash MEMBER canTrash CONSTANT)
    Q_PROPERTY(QString buttonTitle MEMBER buttonTitle CONSTANT)
    Q_PROPERTY(bool isBusy MEMBER isBusy CONSTANT)
public:
    QString kind;
    QString path;
    QString title;
    QString subtitle;
    qint64 size = 0;
    QString symbol;
    bool hasChevronColumn = false;
    bool showsChevron = false;
    bool canTrash = false;
    QString buttonTitle;
    bool isBusy = false;
};

// The Trash's and an old backup's attention card.
struct AttentionCardForm {
    Q_GADGET
    QML_VALUE_TYPE(attentionCardForm)
    Q_PROPERTY(QString headline MEMBER headline CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(bool isBusy MEMBER isBusy CONSTANT)
    Q_PROPERTY(QString busyText MEMBER busyText CONSTANT)
    Q_PROPERTY(bool offersPrimary MEMBER offersPrimary CONSTANT)
public:
    QString headline;
    QString detail;
    bool isBusy = false;
    QString busyText;
    bool offersPrimary = true;
};

// The Overview tab's rules as QML calls them (see app/presenters/what_grew.h,
// suggestion_rows.h and overview_cards.h), in the current locale, paths shown against
// Format's home folder.
class OverviewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "What grew" under its header. `baselineFree` and `free` are the two scans' free space,
    // read only when the line shows.
    Q_INVOKABLE marrowfen::Views::WhatGrewForm whatGrew(bool hasBaseline, bool baselineUnavailable, int growthCount,
                                                        bool hasBaselineFree, bool hasSnapshot, int historyCount,
                                                        bool showAll, qint64 baselineFree, qint64 free) const;
    Q_INVOKABLE QString pickerTitle(const QDateTime& entry, const QDateTime& latest) const;
    // The growth rows shown (the first five unless `showAll`), as GrowthRowForm values.
    Q_INVOKABLE QVariantList growthRows(marrowfen::GrowthList* growth, bool showAll) const;

    // The item rows of the suggestion in `row` of `list`, as SuggestionRowForm values.
    // `expandedIds` names the expanded groups, `running` the clean-ups under way.
    Q_INVOKABLE QVariantList suggestionRows(marrowfen::SuggestionList* list, int row, const QStringList& expandedIds,
                                            const QStringList& running) const;

    // The cards of the Trash and of an old backup. The backup's date is told relative to the
    // clock of `lists`, the one that also found it old.
    Q_INVOKABLE marrowfen::Views::AttentionCardForm trashCard(const marrowfen::TrashValue& trash,
                                                              const QStringList& running) const;
    Q_INVOKABLE marrowfen::Views::AttentionCardForm backupCard(const marrowfen::DeviceBackupValue& backup,
                                                               marrowfen::DerivedLists* lists,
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
