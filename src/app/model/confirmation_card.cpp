#include "app/model/confirmation_card.h"

namespace marrowfen {

void ConfirmationCard::show(Confirmation card) {
    card_ = std::move(card);
    emit changed();
}

void ConfirmationCard::confirm() {
    if (!card_) return;
    // One confirmation, one action: a second confirm finds no card. Acting twice could delete
    // what has appeared at the same path since, without anyone having confirmed it.
    std::function<void()> perform = std::move(card_->perform);
    card_.reset();
    emit changed();
    if (perform) perform();
}

void ConfirmationCard::cancel() {
    if (!card_) return;
    card_.reset();
    emit changed();
}

}  // namespace marrowfen
