#include "platform/desktop/color_scheme_portal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace marrowfen::Desktop {

namespace {

// Read answers with the value wrapped in one variant more than the signal carries; older and
// newer portals differ in how many, so unwrap all of them.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

ColorSchemePortal::ColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) {
        settled_ = true;
        return;
    }
    // Naming the service makes the bus library accept the signal only from that name's owner.
    bus_.connect(service, path, interface, "SettingChanged", this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));

    auto call = QDBusMessage::createMethodCall(service, path, interface, "Read");
    call << QString::fromLatin1(settingNamespace) << QString::fromLatin1(settingKey);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A change signal that came first is newer than this answer.
        if (settled_) return;
        const QDBusMessage reply = w->reply();
        settled_ = true;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            scheme_ = parse(unwrapped(reply.arguments().constFirst()));
        emit changed();
    });
}

std::optional<ColorScheme> ColorSchemePortal::parse(const QVariant& value) {
    const int type = value.userType();
    if (type != QMetaType::UInt && type != QMetaType::Int) return std::nullopt;
    bool ok = false;
    const qlonglong raw = value.toLongLong(&ok);
    if (!ok || raw < 0 || raw > 2) return std::nullopt;
    return static_cast<ColorScheme>(raw);
}

void ColorSchemePortal::settingChanged(const QString& settingNamespace_, const QString& key,
                                       const QDBusVariant& value) {
    if (settingNamespace_ != QLatin1String(settingNamespace) || key != QLatin1String(settingKey)) return;
    const auto before = scheme_;
    const bool wasSettled = settled_;
    settled_ = true;
    scheme_ = parse(unwrapped(value.variant()));
    if (before != scheme_ || !wasSettled) emit changed();
}

}  // namespace marrowfen::Desktop
