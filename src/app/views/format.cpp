/*
 * Writes byte figures and paths for the views, through one instance that C++ and QML share.
 */
#include "app/views/format.h"

#include <QCoreApplication>
#include <QJSEngine>

#include "app/model/locale_format.h"
#include "core/paths.h"
#include "platform/home_locations.h"

namespace marrowfen {

Format::Format(QString home, QObject* parent) : QObject(parent), home_(std::move(home)) {}

Format* Format::instance() {
    // Made on the first call and parented to the application, which should exist by then.
    static Format* format =
        new Format(QString::fromStdString(Platform::homeFolder()), QCoreApplication::instance());
    return format;
}

Format* Format::create(QQmlEngine*, QJSEngine*) {
    Format* format = instance();
    // Without this the QML engine would own the singleton and delete it while `instance()` still
    // hands it out.
    QJSEngine::setObjectOwnership(format, QJSEngine::CppOwnership);
    return format;
}

QString Format::bytes(qint64 bytes) const { return formatBytes(bytes); }

QString Format::path(const QString& path) const {
    return QString::fromStdString(Paths::display(path.toStdString(), home_.toStdString()));
}

QString Format::copiedPath(const QString& path) const {
    return path;
}

}  // namespace marrowfen
