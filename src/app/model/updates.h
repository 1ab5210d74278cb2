#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace marrowfen {

// What the model and the settings page need of the software-update service. The service itself
// lives in the services library (it needs the network and the desktop's notifications); the model
// only holds this interface. Main thread only.
class Updates : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool installAutomatically READ installAutomatically WRITE setInstallAutomatically
                   NOTIFY installAutomaticallyChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    using QObject::QObject;
    ~Updates() override = default;

    // Whether a check can start now (false while one runs, or when the feed cannot be used).
    virtual bool canCheck() const = 0;
    // Reads the stored automatic-download flag. Writing turns automatic checks on, whatever the
    // value, and stores the value as the automatic-download flag.
    virtual bool installAutomatically() const = 0;
    virtual void setInstallAutomatically(bool on) = 0;
    // The program's version text.
    virtual QString version() const = 0;
    // A check the user asked for.
    Q_INVOKABLE virtual void checkNow() = 0;

    // The process's update service, or null when updates are not offered. Asks the provider the
    // services library installed; without one (a headless run, model tests) there is none.
    static Updates* shared();
    // Installed once by whoever owns the service, before the model is made; an empty function
    // removes it.
    static void setProvider(std::function<Updates*()> provider);

signals:
    void canCheckChanged();
    void installAutomaticallyChanged();
};

}  // namespace marrowfen
