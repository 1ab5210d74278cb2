#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "services/message_feed.h"
#include "services/service_config.h"
#include "services/service_http.h"


namespace marrowfen {
class Clock;
class Timer;
namespace Platform {
class UserDefaults;
}
}  // namespace marrowfen

namespace marrowfen::services {

class Usage;

// Decides the one notice shown over every window that hosts notices: the one-time usage
// question, or the next message of the maker's feed. Wakes 8 s after start, every 24 h, and
// 2 s after a notice is closed or answered; each wake first lets the usage ping send. The
// properties are what the notice card shows. Main thread.
class Notices : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(Buttons buttons READ buttons NOTIFY currentChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY currentChanged)
public:
    static constexpr const char* seenKey = "QuenbyAppsSeenMessages";
    static constexpr double startDelay = 8;
    static constexpr double dismissDelay = 2;
    static constexpr double dailyInterval = 86'400;

    // The card's button row.
    enum class Buttons { None, UsageAnswer, Link };
    Q_ENUM(Buttons)

    // A feed message, or (no message) the usage question.
    struct Notice {
        std::optional<AppMessage> message;
        bool isUsageQuestion() const { return !message; }
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    // What the card shows for a notice; all plain text, a message's texts bounded (NoticeBounds).
    struct Card {
        QString title;
        QString text;
        Buttons buttons = Buttons::None;
        QString linkTitle;  // the link button's title, when buttons is Link
    };
    static Card card(const Notice& notice, const QString& appName);

    struct Dependencies {
        ServiceConfig config;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Platform::UserDefaults> defaults;
        ServiceHttp* network = nullptr;  // not owned
        HttpLimits limits;
        Usage* usage = nullptr;                     // not owned; outlives this
        std::function<void(const QUrl&)> openLink;  // the desktop's handler
    };

    explicit Notices(Dependencies deps, QObject* parent = nullptr);
    ~Notices() override;

    // Only the first call has an effect.
    void start();
    bool isStarted() const { return started_; }
    void refresh();

    // Closes the notice: a message is marked seen; the question counts as a no.
    Q_INVOKABLE void dismiss();
    // The question's two buttons.
    Q_INVOKABLE void answerUsage(bool share);
    // The message's link button: opens the link (http and https only), then closes the notice.
    Q_INVOKABLE void openLink();

    // Puts `notice` on screen at once (none hides it), without storing anything: the
    // controller's own step, and how the gallery and view tests stage a notice.
    void show(std::optional<Notice> notice);

    const std::optional<Notice>& current() const { return current_; }
    bool showing() const { return current_.has_value(); }
    QString title() const { return content().title; }
    QString text() const { return content().text; }
    Buttons buttons() const { return content().buttons; }
    QString linkTitle() const { return content().linkTitle; }

    // Today's local date as "yyyy-MM-dd", on the services' clock.
    QString today() const;
    // The identifiers of closed messages; a stored value of the wrong type reads as empty.
    QSet<QString> seen() const;

    // Feed fetches started so far, for tests and the road checks.
    int feedRequests() const { return feedRequests_; }

signals:
    void currentChanged();

private:
    void hideAndRefreshLater();
    void showNextMessage();
    const Card& content() const { return shown_; }

    Dependencies deps_;
    std::optional<Notice> current_;
    Card shown_;  // what the card shows for current_, bounded once per notice
    bool started_ = false;
    std::unique_ptr<Timer> startTimer_;
    std::unique_ptr<Timer> dailyTimer_;
    std::unique_ptr<Timer> delayedRefresh_;
    int feedRequests_ = 0;
};

}  // namespace marrowfen::services
