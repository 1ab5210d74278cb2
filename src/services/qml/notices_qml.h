#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include "services/app_services.h"
#include "services/notices.h"
#include "services/usage.h"

class QQmlEngine;
class QJSEngine;

namespace marrowfen::services {

// QML's `Notices` singleton: the controller the shell made (provideToQml), or, when none was
// provided, a dormant one that never shows anything, so any view loads without the services.
struct NoticesForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::services::Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_SINGLETON
public:
    static Notices* create(QQmlEngine* engine, QJSEngine*);
};

// QML's `Usage` singleton (the settings page's switch binds `Usage.allowed`): the shell's, or a
// dormant one that stores and sends nothing.
struct UsageForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::services::Usage)
    QML_NAMED_ELEMENT(Usage)
    QML_SINGLETON
public:
    static Usage* create(QQmlEngine* engine, QJSEngine*);
};

// Hands the services' notices and usage answer to every engine made afterwards (main thread;
// `services` must outlive them).
void provideToQml(AppServices* services);
// Hands only this usage answer to the engines made afterwards (view tests); it must outlive them.
void provideUsageToQml(Usage* usage);

// QML's `NoticeRules`: the card's height bounds (NoticeBounds), for the card to bind.
class NoticeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double cardMaximumHeight(double pageHeight) const;
    Q_INVOKABLE double bodyViewportHeight(double bodyHeight, double available, double minimum) const;
};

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
