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

// Which blocks of the main page show (see app/presenters/main_page.h).
struct MainPageForm {
    Q_GADGET
    QML_VALUE_TYPE(mainPageForm)
    Q_PROPERTY(bool loadingHistory MEMBER loadingHistory CONSTANT)
    Q_PROPERTY(bool welcome MEMBER welcome CONSTANT)
    Q_PROPERTY(bool summary MEMBER summary CONSTANT)
    Q_PROPERTY(bool firstScan MEMBER firstScan CONSTANT)
    Q_PROPERTY(bool tabBar MEMBER tabBar CONSTANT)
    Q_PROPERTY(bool banner MEMBER banner CONSTANT)
    Q_PROPERTY(bool footer MEMBER footer CONSTANT)
public:
    bool loadingHistory = false;
    bool welcome = false;
    bool summary = false;
    bool firstScan = false;
    bool tabBar = false;
    bool banner = false;
    bool footer = false;
};

// The space summary for a reading (see app/presenters/space_summary.h).
struct SpaceSummaryForm {
    Q_GADGET
    QML_VALUE_TYPE(spaceSummaryForm)
    Q_PROPERTY(QString number MEMBER number CONSTANT)
    Q_PROPERTY(QString unitLine MEMBER unitLine CONSTANT)
    Q_PROPERTY(QString capacity MEMBER capacity CONSTANT)
    Q_PROPERTY(double usedFraction MEMBER usedFraction CONSTANT)
    Q_PROPERTY(double tickFraction MEMBER tickFraction CONSTANT)
    Q_PROPERTY(QString tickHelp MEMBER tickHelp CONSTANT)
    Q_PROPERTY(bool showsWarning MEMBER showsWarning CONSTANT)
    Q_PROPERTY(QString warningText MEMBER warningText CONSTANT)
    Q_PROPERTY(QString token MEMBER token CONSTANT)
public:
    QString number;
    QString unitLine;
    QString capacity;
    double usedFraction = 0;
    double tickFraction = 0;  // the tick stands at tickFraction × width − 1
    QString tickHelp;
    bool showsWarning = false;
    QString warningText;
    QString token;            // the Theme colour name of the level
};

class MainPageRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE marrowfen::Views::MainPageForm blocks(bool hasSnapshot, bool scanning, bool loadingHistory,
                                                      bool hasMessage) const;
    // The tabs in display order, each a map {tab: the Tab value, title: "Overview", ...}.
    Q_INVOKABLE QVariantList tabs() const;
};

class SummaryRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE marrowfen::Views::SpaceSummaryForm summary(qint64 total, qint64 free, int level,
                                                           qint64 warningThresholdGB) const;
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
