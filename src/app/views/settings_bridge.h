#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "platform/login_item.h"

namespace marrowfen::Views {

// The settings page's rules as QML calls them. Entry lists are lists of {value, text}; an index
// of -1 means the stored value is not offered, so the picker shows nothing chosen.
class SettingsPageRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsRules)
    QML_SINGLETON
    Q_PROPERTY(QVariantList thresholds READ thresholds CONSTANT)
    Q_PROPERTY(QVariantList intervals READ intervals CONSTANT)
    Q_PROPERTY(QVariantList scopes READ scopes CONSTANT)
    Q_PROPERTY(QVariantList presences READ presences CONSTANT)
    Q_PROPERTY(QString warningFootnote READ warningFootnote CONSTANT)
    Q_PROPERTY(QString freeSpaceTitle READ freeSpaceTitle CONSTANT)
    Q_PROPERTY(QString scanFootnote READ scanFootnote CONSTANT)
    Q_PROPERTY(QString usageFootnote READ usageFootnote CONSTANT)
    Q_PROPERTY(QString loginFailure READ loginFailure CONSTANT)
public:
    using QObject::QObject;
    QVariantList thresholds() const;
    QVariantList intervals() const;
    QVariantList scopes() const;
    QVariantList presences() const;
    QString warningFootnote() const;
    QString freeSpaceTitle() const;
    QString scanFootnote() const;
    QString usageFootnote() const;
    QString loginFailure() const;

    Q_INVOKABLE int thresholdIndex(qint64 stored) const;
    Q_INVOKABLE int intervalIndex(qint64 stored) const;
    Q_INVOKABLE int scopeIndex(int scope) const;
    Q_INVOKABLE int presenceIndex(int presence) const;
    // Whether the General card shows the free-space switch for this presence.
    Q_INVOKABLE bool showsFreeSpaceRow(int presence) const;
    // The usage switch and its footnote, by whether the build offers the usage ping.
    Q_INVOKABLE bool showsUsageRow(bool usageOffered) const;
    Q_INVOKABLE QString versionTitle(const QString& version) const;
};

// Opening at login, as the page's switch sees it: `enabled` is the real registration state,
// `error` the last failure line (empty after a success). Made by the page; the login item is the
// one installed with setProvider, else the user's XDG autostart entry for this program. A change
// made through one switch shows on every other at once. Main thread only.
class LoginSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit LoginSwitch(QObject* parent = nullptr);
    explicit LoginSwitch(std::shared_ptr<Platform::LoginItem> item, QObject* parent = nullptr);
    ~LoginSwitch() override;

    bool enabled() const { return enabled_; }
    QString error() const { return error_; }

    // Reads the state again (the page coming on screen); `clearError` also drops the line.
    Q_INVOKABLE void refresh(bool clearError = false);
    // Brings the login item in line with `wanted`. Nothing happens when it already is; a
    // failure sets the line and reports the real state again.
    Q_INVOKABLE void setWanted(bool wanted);

    using Provider = std::function<std::shared_ptr<Platform::LoginItem>()>;
    // For tests and the gallery; an empty function restores the autostart entry.
    static void setProvider(Provider provider);

signals:
    void enabledChanged();
    void errorChanged();

private:
    void setEnabled(bool on);
    void setError(const QString& text);

    std::shared_ptr<Platform::LoginItem> item_;
    bool enabled_ = false;
    QString error_;
};

// The desktop's notification settings: whether GNOME's or KDE's settings tool is on PATH, and
// opening it. Without one the page shows the row's text alone.
class NotificationSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
public:
    explicit NotificationSettings(QObject* parent = nullptr);
    bool available() const { return !command_.isEmpty(); }
    Q_INVOKABLE void open() const;

private:
    QStringList command_;
};

}  // namespace marrowfen::Views
