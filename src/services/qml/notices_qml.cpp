/*
 * Connects the services' notices and usage objects to QML. Two process-wide guarded pointers hold
 * what the shell provided; the create() factories return that object, or make a dormant one and
 * store it in the same place. Providing must therefore come before an engine first asks for the
 * singleton, since a later call does not replace what that engine already got.
 */
#include "notices_qml.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

#include "services/notice_bounds.h"

namespace marrowfen::services {
namespace {

// A QPointer turns null when its object is destroyed, so the next create() makes a fresh dormant
// object instead of returning a dangling pointer.
QPointer<Notices>& provided() {
    static QPointer<Notices> notices;
    return notices;
}

QPointer<Usage>& providedUsage() {
    static QPointer<Usage> usage;
    return usage;
}

}  // namespace

void provideToQml(AppServices* services) {
    provided() = services ? services->notices() : nullptr;
    providedUsage() = services ? services->usage() : nullptr;
}

void provideUsageToQml(Usage* usage) { providedUsage() = usage; }

Usage* UsageForeign::create(QQmlEngine* engine, QJSEngine*) {
    Usage* usage = providedUsage();
    if (!usage) {
        usage = new Usage(Usage::Dependencies{}, engine);
        providedUsage() = usage;
    }
    // Without this the engine could take ownership of the returned singleton and delete it, though
    // C++ code still holds it.
    QJSEngine::setObjectOwnership(usage, QJSEngine::CppOwnership);
    return usage;
}

Notices* NoticesForeign::create(QQmlEngine* engine, QJSEngine*) {
    if (Notices* notices = provided()) {
        QJSEngine::setObjectOwnership(notices, QJSEngine::CppOwnership);
        return notices;
    }
    // The build's names, but nothing to fetch, store or send: it is never started.
    Notices::Dependencies deps;
    deps.config = ServiceConfig::from(ServiceConfig::bundleDictionary());
    auto* dormant = new Notices(std::move(deps), engine);
    // Stored so that NoticeStage acts on the same object that QML sees.
    provided() = dormant;
    QJSEngine::setObjectOwnership(dormant, QJSEngine::CppOwnership);
    return dormant;
}

double NoticeRules::cardMaximumHeight(double pageHeight) const {
    return NoticeBounds::cardMaximumHeight(pageHeight);
}

double NoticeRules::bodyViewportHeight(double bodyHeight, double available, double minimum) const {
    return NoticeBounds::bodyViewportHeight(bodyHeight, available, minimum);
}

Notices* NoticeStage::notices() const {
    return provided();
}

void NoticeStage::showUsageQuestion() {
    if (Notices* n = notices()) n->show(Notices::Notice{});
}

void NoticeStage::showMessage(const QString& title, const QString& body, const QString& linkTitle,
                              const QString& linkUrl) {
    AppMessage message;
    message.id = QStringLiteral("preview");
    message.title = title;
    message.body = body;
    // The title decides: a URL given without a title leaves the message without a link.
    if (!linkTitle.isEmpty()) message.link = AppMessage::Link{linkTitle, QUrl(linkUrl)};
    if (Notices* n = notices()) n->show(Notices::Notice{message});
}

void NoticeStage::clear() {
    if (Notices* n = notices()) n->show(std::nullopt);
}

}  // namespace marrowfen::services
