/*
 * Runs the cycle behind the notice card. Timers call refresh(), which lets usage send and then
 * puts up the usage question or asks the feed for a message. Within this class `current_` and
 * `shown_` change only in show(), which signals the card. Closing or answering goes through
 * hideAndRefreshLater(), which sets up the next round. The seen identifiers live in the user
 * defaults: dismiss() writes them and the next feed answer is filtered by them.
 */
#include "services/notices.h"

#include <QStringList>

#include <algorithm>

#include "app/model/clock.h"
#include "platform/user_defaults.h"
#include "services/local_day.h"
#include "services/notice_bounds.h"
#include "services/usage.h"

namespace marrowfen::services {

Notices::Notices(Dependencies deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

Notices::~Notices() = default;

Notices::Card Notices::card(const Notice& notice, const QString& appName) {
    if (notice.isUsageQuestion()) {
        return Card{
            QStringLiteral("Share anonymous usage?"),
            QStringLiteral("Once a day, ") + appName +
                QStringLiteral(" would tell us it's in use, with its version and your system version. "
                               "Nothing about you or your files. You can change this in the ") +
                appName + QStringLiteral(" menu."),
            Buttons::UsageAnswer,
            QString(),
        };
    }
    // Safe to dereference: a notice that is not the question holds a message.
    const AppMessage& message = *notice.message;
    Card out{NoticeBounds::title(message.title), NoticeBounds::body(message.body), Buttons::None, QString()};
    // A link that may not be offered leaves the buttons at None, so the message appears without
    // its link.
    if (message.link && AppMessage::linkOffered(message.link->url)) {
        out.buttons = Buttons::Link;
        out.linkTitle = NoticeBounds::linkTitle(message.link->title);
    }
    return out;
}

void Notices::start() {
    // Without a clock this returns before `started_` is set, so isStarted() stays false.
    if (started_ || !deps_.clock) return;
    started_ = true;
    startTimer_ = deps_.clock->singleShot(startDelay, [this] { refresh(); });
    dailyTimer_ = deps_.clock->repeating(dailyInterval, 0, [this] { refresh(); });
}

void Notices::refresh() {
    // Comes before the check for a visible notice, so a card left open for days does not hold up
    // the ping.
    if (deps_.usage) deps_.usage->sendIfDue();
    if (current_) return;
    if (deps_.usage && deps_.usage->offered() && !deps_.usage->isAllowed() && deps_.config.slug) {
        show(Notice{});
        return;
    }
    showNextMessage();
}

void Notices::showNextMessage() {
    if (current_) return;
    if (!deps_.config.slug || !deps_.config.site || !deps_.network) return;
    const auto address = MessageFeed::address(*deps_.config.site);
    if (!address) return;
    // Counted after the checks, so a refresh without a slug, site, network or usable address adds
    // nothing.
    ++feedRequests_;
    httpGet(*deps_.network, *address, deps_.limits, this, [this](std::optional<QByteArray> body) {
        if (!body) return;
        const auto feed = MessageFeed::decode(*body);
        if (!feed) return;
        // The day and the seen identifiers are read when the answer arrives, not when the request
        // left, so a message closed or a midnight passed in between counts.
        auto message = feed->next(*deps_.config.slug, deps_.config.version, today(), seen());
        if (!message) return;
        // A notice set while the request was out is replaced, as the latest answer wins.
        show(Notice{std::move(message)});
    });
}

void Notices::show(std::optional<Notice> notice) {
    // `Notice{}` is the question while an empty optional is no notice, so the two differ here.
    // Showing the same notice again emits nothing.
    if (current_ == notice) return;
    current_ = std::move(notice);
    // Filled before the signal, because the properties read `shown_` when the card reacts.
    shown_ = current_ ? card(*current_, deps_.config.name) : Card{};
    emit currentChanged();
}

void Notices::dismiss() {
    if (current_) {
        if (current_->isUsageQuestion()) {
            if (deps_.usage) deps_.usage->setAllowed(false);
        } else {
            // The whole list is read, extended and written back. The set drops duplicates, and
            // sorting gives the same stored list for the same identifiers, as QSet has no fixed
            // order.
            QSet<QString> ids = seen();
            ids.insert(current_->message->id);
            QStringList sorted(ids.begin(), ids.end());
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::string> stored;
            stored.reserve(size_t(sorted.size()));
            for (const QString& id : sorted) stored.push_back(id.toStdString());
            if (deps_.defaults) deps_.defaults->set(seenKey, std::move(stored));
        }
    }
    hideAndRefreshLater();
}

void Notices::answerUsage(bool share) {
    if (deps_.usage) deps_.usage->setAllowed(share);
    hideAndRefreshLater();
}

void Notices::openLink() {
    if (!current_ || current_->isUsageQuestion() || !current_->message->link) return;
    const QUrl url = current_->message->link->url;
    if (!AppMessage::linkOffered(url)) return;
    if (deps_.openLink) deps_.openLink(url);
    // Opening also marks the message seen, through dismiss().
    dismiss();
}

void Notices::hideAndRefreshLater() {
    show(std::nullopt);
    if (!deps_.clock) return;
    // This brings up the next message without waiting for the daily timer: close the first, and 2
    // s later refresh() fetches the feed again and next() passes over the stored identifier.
    delayedRefresh_ = deps_.clock->singleShot(dismissDelay, [this] { refresh(); });
}

QString Notices::today() const {
    return localDay(deps_.clock ? deps_.clock->now() : Date::now());
}

QSet<QString> Notices::seen() const {
    QSet<QString> out;
    if (!deps_.defaults) return out;
    // A missing list leaves the set empty, so no message counts as closed.
    if (auto stored = deps_.defaults->stringList(seenKey))
        for (const std::string& id : *stored) out.insert(QString::fromStdString(id));
    return out;
}

}  // namespace marrowfen::services
