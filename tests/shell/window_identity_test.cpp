// The windows name the installed program: the desktop file's id and an icon.

#include <QGuiApplication>
#include <QIcon>
#include <QTest>

#include "app/model/bundle_info.h"
#include "app/shell/window_identity.h"

using namespace marrowfen;

class WindowIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void desktopFileNameAndIcon() {
        // The build installs its desktop file and icons under the bundle identifier.
        QCOMPARE(desktopFileId(), QString::fromStdString(BundleInfo::identifier()));
        QVERIFY(QGuiApplication::windowIcon().isNull());
        applyWindowIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), desktopFileId());
        // Not installed here: the logo drawn in its place, at the sizes task bars ask for.
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(48, 48).isNull());
    }
};

QTEST_MAIN(WindowIdentityTest)
#include "window_identity_test.moc"
