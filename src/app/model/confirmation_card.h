#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "app/model/confirmation.h"

namespace marrowfen {

// The pending destructive action the panel shows as a card over the page, or none. Owned by
// CleanupRunner; main thread only. Every show and every clear notifies (a card has no
// equality: each is new).
class ConfirmationCard : public QObject {
    Q_OBJECT
    // Whether a card is showing; every text below is empty without one.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    // May hold inline Markdown (a command between backticks).
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)

public:
    explicit ConfirmationCard(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<Confirmation>& current() const { return card_; }
    bool active() const { return card_.has_value(); }
    QString id() const { return card_ ? card_->id.toString(QUuid::WithoutBraces) : QString(); }
    QString title() const { return card_ ? card_->title : QString(); }
    QString subject() const { return card_ ? card_->subject : QString(); }
    bool hasDetail() const { return card_ && card_->detail; }
    QString detail() const { return card_ ? card_->detail.value_or(QString()) : QString(); }
    QString note() const { return card_ ? card_->note : QString(); }
    QString actionTitle() const { return card_ ? card_->actionTitle : QString(); }

    // Replaces whatever card is showing.
    void show(Confirmation card);
    // Takes the card's action, clears the card, then runs the action once: the action runs
    // with the card already gone and may show a card or a message of its own. Nothing
    // without a card.
    Q_INVOKABLE void confirm();
    // Clears the card without acting.
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    std::optional<Confirmation> card_;
};

}  // namespace marrowfen
