#pragma once

#include <QObject>
#include <QString>

#include "app/model/record_list.h"

namespace marrowfen {

// One outside tool's state as the Developer tab binds to it: what the last run gave, its
// failure line and its rows. Owned by DeveloperTools; main thread only.
class ToolStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::ToolStatus::Kind kind READ kind NOTIFY changed)
    // The last line of the tool's error text while `kind` is failed; empty otherwise.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // The parsed rows while `kind` is ready; empty otherwise.
    Q_PROPERTY(marrowfen::ListModel* rows READ rows CONSTANT)

public:
    enum class Kind { ready, failed, unknown, checking, notInstalled, notRunning };
    Q_ENUM(Kind)

    ToolStatus(ListModel* rows, QObject* parent) : QObject(parent), rows_(rows) {}

    Kind kind() const { return kind_; }
    const QString& failure() const { return failure_; }
    ListModel* rows() const { return rows_; }

    // Every set notifies: a refresh that ends where it began still ends.
    void set(Kind kind, QString failure) {
        kind_ = kind;
        failure_ = std::move(failure);
        emit changed();
    }

signals:
    void changed();

private:
    ListModel* rows_;
    Kind kind_ = Kind::unknown;
    QString failure_;
};

}  // namespace marrowfen
