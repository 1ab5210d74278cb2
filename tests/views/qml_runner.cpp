// Runs the QML view tests in qml/ against the real modules, offscreen on the software renderer.
#include <QQmlEngine>
#include <QtQuickTest>

#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { marrowfen::Views::prepareEngine(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(views_qml, Setup)
#include "qml_runner.moc"
