#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marrowfen {

// The one way views write byte figures and paths.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // `home` is the folder shown as "~".
    explicit Format(QString home, QObject* parent = nullptr);

    // The process's instance, for the user's home folder.
    static Format* instance();
    static Format* create(QQmlEngine*, QJSEngine*);

    // The home folder paths are shown against (the gallery shows a made-up one).
    void setHome(QString home) { home_ = std::move(home); }
    const QString& home() const { return home_; }

    // Bytes in the current locale: "20 MB", "1.2 GB", "999 bytes".
    Q_INVOKABLE QString bytes(qint64 bytes) const;

    // A path as the user reads it: "~" for the home folder, "~/Documents" below it.
    Q_INVOKABLE QString path(const QString& path) const;

    // A path as it is copied to the clipboard: the real path, unchanged.
    Q_INVOKABLE QString copiedPath(const QString& path) const;

private:
    QString home_;
};

}  // namespace marrowfen
