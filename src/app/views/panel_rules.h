#pragma once

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace marrowfen::Views {

// The root view's rules as QML calls them; each answers from the presenters in the current
// locale. Numbers arrive as QML numbers (byte counts stay exact below 2^53).

// Which blocks of the main page show: a map of booleans `loadingHistory`, `welcome`,
// `summary`, `firstScan`, `tabBar`, `banner`, `footer` (see app/presenters/main_page.h).
class MainPageRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap blocks(bool hasSnapshot, bool scanning, bool loadingHistory, bool hasMessage) const;
    // The tabs in display order, each a map {tab: the Tab value, title: "Overview", ...}.
    Q_INVOKABLE QVariantList tabs() const;
};

// The space summary for a reading: a map with `number`, `unitLine`, `capacity`,
// `usedFraction`, `tickFraction` (the tick stands at tickFraction × width − 1), `tickHelp`,
// `showsWarning`, `warningText` and `token` (the Theme colour name of the level).
class SummaryRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap summary(qint64 total, qint64 free, int level, qint64 warningThresholdGB) const;
};

// The scan progress lines.
class ProgressRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // "Scanning…" without a share, else "Scanning · 42%".
    Q_INVOKABLE QString title(bool hasFraction, double fraction) const;
    // "12,345 files · about 2 min left"; `secondsLeft` is a number or undefined.
    Q_INVOKABLE QString detail(bool hasProgress, qint64 files, const QVariant& secondsLeft) const;
};

// The footer's last-scan line and its tool tip.
class FooterRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString lastScanLine(const QDateTime& snapshotDate, const QDateTime& now,
                                     const QString& snapshotRoot) const;
    Q_INVOKABLE QString lastScanHelp(qint64 fileCount, double durationSeconds) const;
};

// Text shaping the views cannot do themselves.
class TextRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // At most `maxLines` lines of `width` in `font`, cut in the middle: show with
    // Text.PlainText and Text.NoWrap in that font.
    Q_INVOKABLE QString middleTruncated(const QString& text, const QFont& font, double width, int maxLines) const;
    // A confirmation's note as rich text (data in it already escaped), for Text.RichText;
    // the names in it show as visibleName shows them.
    Q_INVOKABLE QString noteRichText(const QString& note) const;
    // A file name or path, or a text that holds one, with its control characters made visible
    // (see app/presenters/visible_names.h).
    Q_INVOKABLE QString visibleName(const QString& text) const;
};

}  // namespace marrowfen::Views
