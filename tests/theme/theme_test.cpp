// The theme's tokens in both appearances, the fonts, and where the appearance comes from:
// the override, the desktop portal (a stand-in on this test's private bus) and the palette.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/views/app_theme.h"
#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"
#include "kit/theme/appearance.h"
#include "kit/theme/theme.h"
#include "platform/desktop/color_scheme_portal.h"

using marrowfen::Desktop::ColorScheme;
using marrowfen::Desktop::ColorSchemePortal;
using quenby::Appearance;
using quenby::Theme;

namespace {

// org.freedesktop.portal.Settings as the desktop portal offers it, on a bus connection of
// its own: Read answers the value wrapped in two variants, as real portals do.
class PortalStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalStandIn(QVariant value, const QString& connectionName = QStringLiteral("portal"))
        : value_(std::move(value)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
        bus_.registerObject(ColorSchemePortal::path, this, QDBusConnection::ExportAllSlots);
    }
    // Gives the service name back, so a later test that expects no portal, or starts its own, does
    // not meet this one.
    ~PortalStandIn() override {
        bus_.unregisterService(ColorSchemePortal::service);
        bus_.unregisterObject(ColorSchemePortal::path);
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    bool own() { return bus_.registerService(ColorSchemePortal::service); }

    // What a portal sends when the user switches the scheme.
    void announce(QVariant value, const QString& settingNamespace = ColorSchemePortal::settingNamespace) {
        value_ = value;
        auto signal = QDBusMessage::createSignal(ColorSchemePortal::path, ColorSchemePortal::interface,
                                                 QStringLiteral("SettingChanged"));
        signal << settingNamespace << QString::fromLatin1(ColorSchemePortal::settingKey)
               << QVariant::fromValue(QDBusVariant(value));
        // The blocking call that follows uses the same connection, and the bus handles a
        // connection's messages in order, so by the time of its reply the signal has been routed.
        bus_.send(signal);
        bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("GetId")));  // flushes the signal
    }

public slots:
    QDBusVariant Read(const QString& settingNamespace, const QString& key) {
        // An invalid value_ plays a portal that does not know the key. sendErrorReply replaces the
        // normal reply, so the empty value returned after it is not sent.
        if (settingNamespace != QLatin1String(ColorSchemePortal::settingNamespace) ||
            key != QLatin1String(ColorSchemePortal::settingKey) || !value_.isValid()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("unknown"));
            return {};
        }
        // The return type is the outer variant and the QDBusVariant inside it the second one.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value_)));
    }

private:
    QVariant value_;
    QDBusConnection bus_;
};

QColor rgb(uint32_t value) { return quenby::hexColor(value); }

// Starts from the current palette so that only the Window colour changes. The effect is
// application-wide and lasts until cleanup.
void setPaletteWindow(const QColor& color) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, color);
    QGuiApplication::setPalette(palette);
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row. The palette and the shared Theme's override outlive
    // a test, and noPortalFollowsThePalette begins by expecting a light palette, so a dark one
    // left behind would fail it.
    void cleanup() {
        QGuiApplication::setPalette(QPalette());
        Theme::instance()->appearance()->setOverride(Appearance::Override::light);
    }

    void tokensResolveByAppearance_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        const struct {
            const char* name;
            uint light, dark;
        } rows[] = {
            {"chrome", 0xF2F0EB, 0x161514},     {"canvas", 0xFAF9F6, 0x1C1B1A},
            {"card", 0xFFFFFF, 0x252321},       {"well", 0xF4F2EE, 0x22201E},
            {"border", 0xE8E5DF, 0x363330},     {"ink", 0x1B1A19, 0xF3F1EC},
            {"secondary", 0x6F6A63, 0xA29D96},  {"tertiary", 0xA6A098, 0x6F6A64},
            {"hover", 0xF1EFEA, 0x2E2C29},      {"selected", 0xE9E6E0, 0x302E2B},
            {"button", 0xEDEAE4, 0x34312E},     {"lavender", 0xF5EEFC, 0x2A2433},
            {"lavenderBorder", 0xE6D8F7, 0x3D3349}, {"lavenderInk", 0x7B5BC4, 0xC9B6F2},
            {"amber", 0xF2A65A, 0xE89A4C},      {"amberSoft", 0xFCEBD7, 0x3A2C1E},
            {"amberInk", 0x8A4B12, 0xF2B877},   {"teal", 0x2F5D5A, 0x6FB3AC},
            {"tealSoft", 0xE3F0EE, 0x1F2D2B},   {"critical", 0xC93C3C, 0xF07070},
            {"criticalSoft", 0xFBEAEA, 0x3A2222},
            // The app's own four.
            {"track", 0xECE9E3, 0x34312E},      {"warningFill", 0xFFF2E8, 0x33241A},
            {"warningBorder", 0xFAD9C1, 0x5A3720}, {"warning", 0xE8641C, 0xFF8A45},
        };
        for (const auto& row : rows) QTest::addRow("%s", row.name) << row.name << row.light << row.dark;
    }

    // Read by name through the meta-object, as QML reads them.
    void tokensResolveByAppearance() {
        QFETCH(QString, token);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        // With no portal given, the override alone decides here. The three objects are declared in
        // dependency order, so they are destroyed in reverse, each before the one it was given.
        Appearance appearance(nullptr);
        Theme theme(&appearance);
        marrowfen::AppTheme app(&theme);
        // A token that is not a Theme property is looked up on AppTheme. If neither has it,
        // property() yields an invalid colour and the comparison fails.
        QObject* owner = theme.metaObject()->indexOfProperty(qPrintable(token)) >= 0 ? static_cast<QObject*>(&theme)
                                                                                      : &app;
        appearance.setOverride(Appearance::Override::light);
        QCOMPARE(owner->property(qPrintable(token)).value<QColor>(), rgb(light));
        appearance.setOverride(Appearance::Override::dark);
        QCOMPARE(owner->property(qPrintable(token)).value<QColor>(), rgb(dark));
    }

    void everyKitTokenIsAProperty() {
        Appearance appearance(nullptr);
        Theme theme(&appearance);
        for (const auto& token : quenby::tokenTable) {
            // Copies the name by length, which gives indexOfProperty a null-terminated string
            // whatever follows the name in the table.
            const QByteArray name(token.name.data(), static_cast<qsizetype>(token.name.size()));
            QVERIFY2(theme.metaObject()->indexOfProperty(name) >= 0, name.constData());
        }
    }

    void hexIgnoresTheTopByte() {
        QCOMPARE(quenby::hexColor(0xFFFFFF), QColor(Qt::white));
        // A six-digit value has a zero top byte; if that byte were read as alpha, the colour would
        // be fully transparent.
        QCOMPARE(quenby::hexColor(0xFFFFFF).alphaF(), 1.0);
        QCOMPARE(quenby::hexColor(0xAB123456), quenby::hexColor(0x123456));
    }

    void fontsTakeThreeQuartersOfTheDesignSize() {
        Appearance appearance(nullptr);
        Theme theme(&appearance);
        // By the three-quarters rule 21 points is a design size of 28; below, 34 gives 25.5 and
        // 12.5 gives 9.375.
        QCOMPARE(theme.title().pointSizeF(), 21.0);
        QCOMPARE(theme.title().weight(), QFont::DemiBold);
        QCOMPARE(theme.title().family(), QGuiApplication::font().family());
        const QFont display = theme.display(34);
        QCOMPARE(display.pointSizeF(), 25.5);
        QCOMPARE(display.weight(), QFont::Normal);
        // QFontInfo reports the font actually matched, not the one requested, so the DejaVu fonts
        // must be installed where this runs.
        QCOMPARE(QFontInfo(display).family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(QFontInfo(theme.font(13)).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(theme.font(12.5, QFont::Medium).pointSizeF(), 9.375);
        // 13 becomes 9.75 points, and 9.75 * 96 / 72 is 13 pixels, so this holds at a logical
        // resolution of 96 dpi.
        QCOMPARE(QFontInfo(theme.font(13)).pixelSize(), 13);
    }

    // A rectangle bound to tokens recolours when the appearance flips, without a reload.
    void boundItemsRecolourAtOnce() {
        QQmlEngine engine;
        marrowfen::Views::prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QuenbyTheme\nimport Marrowfen\n"
                          "Rectangle { color: Theme.card; border.color: AppTheme.warning }",
                          QUrl());
        // Declared after the engine so that the item is destroyed first. create() returns null
        // when the QML does not load, and the check below then prints why.
        std::unique_ptr<QObject> rect(component.create());
        QVERIFY2(rect, qPrintable(component.errorString()));
        // The QML bindings read the shared Theme, so the flip has to go through its appearance; a
        // local Theme would not reach them.
        Appearance* appearance = Theme::instance()->appearance();
        appearance->setOverride(Appearance::Override::light);
        QCOMPARE(rect->property("color").value<QColor>(), rgb(0xFFFFFF));
        appearance->setOverride(Appearance::Override::dark);
        QCOMPARE(rect->property("color").value<QColor>(), rgb(0x252321));
        // border is a grouped property held as an object, so its colour takes a second lookup.
        QCOMPARE(rect->property("border").value<QObject*>()->property("color").value<QColor>(), rgb(0xFF8A45));
    }

    void portalAnswers_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("darkPalette");
        QTest::addColumn<bool>("expectDark");
        // Answers 0, 1 and 2 are paired with the palette that would give the opposite result, so a
        // pass cannot come from the fallback: 1 over a light palette must still be dark. Unusable
        // answers must instead follow the palette.
        QTest::addRow("0: no preference is light") << QVariant(0u) << true << false;
        QTest::addRow("1: prefer dark") << QVariant(1u) << false << true;
        QTest::addRow("2: prefer light") << QVariant(2u) << true << false;
        QTest::addRow("3: unknown value, palette light") << QVariant(3u) << false << false;
        QTest::addRow("3: unknown value, palette dark") << QVariant(3u) << true << true;
        QTest::addRow("a string, palette dark") << QVariant(QStringLiteral("dark")) << true << true;
        QTest::addRow("key unknown to the portal, palette dark") << QVariant() << true << true;
        QTest::addRow("key unknown to the portal, palette light") << QVariant() << false << false;
    }

    void portalAnswers() {
        QFETCH(QVariant, answer);
        QFETCH(bool, darkPalette);
        QFETCH(bool, expectDark);
        setPaletteWindow(darkPalette ? QColor(0x20, 0x20, 0x20) : QColor(0xEF, 0xEF, 0xEF));
        PortalStandIn standIn(answer);
        QVERIFY(standIn.own());
        ColorSchemePortal portal;
        QTRY_VERIFY(portal.settled());
        Appearance appearance(&portal);
        QCOMPARE(appearance.dark(), expectDark);
    }

    void noPortalFollowsThePalette() {
        ColorSchemePortal portal;
        QTRY_VERIFY(portal.settled());
        QVERIFY(!portal.scheme());
        Appearance appearance(&portal);
        QVERIFY(!appearance.dark());
        // Attached after the initial state is known, so it counts just the two flips below, light
        // to dark and back.
        QSignalSpy changed(&appearance, &Appearance::darkChanged);
        setPaletteWindow(QColor(0x1E, 0x1E, 0x1E));
        QVERIFY(appearance.dark());
        setPaletteWindow(QColor(0xF6, 0xF5, 0xF4));
        QVERIFY(!appearance.dark());
        QCOMPARE(changed.count(), 2);
    }

    void noBusFollowsThePalette() {
        // A name that was never connected gives a disconnected connection. The portal must be
        // settled at once, hence a plain QVERIFY with no waiting.
        ColorSchemePortal portal(QDBusConnection(QStringLiteral("never connected")));
        QVERIFY(portal.settled());
        QVERIFY(!portal.scheme());
    }

    // The portal's change signal is followed live; the same signal from anyone else is not.
    void changesAreFollowedOnlyFromThePortal() {
        PortalStandIn standIn(0u);
        QVERIFY(standIn.own());
        ColorSchemePortal portal;
        QTRY_VERIFY(portal.settled());
        Appearance appearance(&portal);
        Theme theme(&appearance);
        QVERIFY(!theme.dark());

        // Sends from its own connection and never calls own(), so its signal differs from a real
        // one only in the sender.
        PortalStandIn impostor(0u, QStringLiteral("impostor"));
        impostor.announce(1u);
        // An absent change cannot be polled for, so this gives the event loop 100 ms in which a
        // wrongly accepted signal would show.
        QTest::qWait(100);
        QVERIFY(!theme.dark());

        // Created after the impostor's attempt, so the count of 1 below belongs to the real switch
        // alone.
        QSignalSpy recoloured(&theme, &Theme::appearanceChanged);
        standIn.announce(1u);
        QTRY_VERIFY(theme.dark());
        QCOMPARE(theme.card(), rgb(0x252321));
        QCOMPARE(recoloured.count(), 1);

        // The right sender with another namespace: had the 0 been accepted, the theme would have
        // turned light.
        standIn.announce(0u, QStringLiteral("org.freedesktop.other"));
        QTest::qWait(100);
        QVERIFY(theme.dark());

        standIn.announce(2u);
        QTRY_VERIFY(!theme.dark());
    }

    void overrideWinsOverThePortal() {
        PortalStandIn standIn(1u);
        QVERIFY(standIn.own());
        ColorSchemePortal portal;
        QTRY_VERIFY(portal.settled());
        // The portal answers 1, so dark is the starting point. Forcing light hides that answer,
        // and going back to none must bring it out again.
        Appearance appearance(&portal);
        QVERIFY(appearance.dark());
        appearance.setOverride(Appearance::Override::light);
        QVERIFY(!appearance.dark());
        appearance.setOverride(Appearance::Override::none);
        QVERIFY(appearance.dark());
        QCOMPARE(Appearance::overrideFromText(QStringLiteral("dark")), Appearance::Override::dark);
        QCOMPARE(Appearance::overrideFromText(QStringLiteral("light")), Appearance::Override::light);
        // Matching is case-sensitive, and text that is not recognised means no override.
        QCOMPARE(Appearance::overrideFromText(QStringLiteral("Dark")), Appearance::Override::none);
    }
};

// Supplies main with the application object that the palette and font calls need. The moc include
// has to follow the classes, since they are defined in this source file.
QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
