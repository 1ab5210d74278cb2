#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include "services/notices.h"

class QQmlEngine;
class QJSEngine;

namespace marrowfen::services {

// QML's `Notices` singleton: the controller the shell made (provideNotices), or, when none was
// provided, a dormant one that never shows anything, so any view loads without the services.
struct NoticesForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::services::Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_SINGLETON
public:
    static Notices* create(QQmlEngine* engine, QJSEngine*);
};

// Hands `notices` to every engine made afterwards (main thread; it must outlive them).
void provideNotices(Notices* notices);

// Puts a chosen notice on the `Notices` singleton, for the gallery and view tests.
class NoticeStage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void showUsageQuestion();
    Q_INVOKABLE void showMessage(const QString& title, const QString& body, const QString& linkTitle = {},
                                 const QString& linkUrl = {});
    Q_INVOKABLE void clear();

private:
    Notices* notices() const;
};

}  // namespace marrowfen::services
