#pragma once

// The base of every list the views show: a flat QAbstractListModel over a vector of core
// records, replaced whole. Owned by the object that holds the list; main thread only.

#include <QAbstractListModel>
#include <QVariantMap>

#include <vector>

namespace marrowfen {

// What every list offers QML besides its roles: the row count and one row as a map.
class ListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ListModel(QObject* parent = nullptr);
    int count() const { return rowCount(); }
    // The row's roles by name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();
};

template <typename T>
class RecordList : public ListModel {
public:
    using ListModel::ListModel;

    const std::vector<T>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    // The record of `row`, or null out of range.
    const T* at(int row) const {
        return row >= 0 && size_t(row) < items_.size() ? &items_[size_t(row)] : nullptr;
    }

    // Replaces the rows. Rows equal to the current ones change nothing and notify nobody.
    void assign(std::vector<T> items) {
        if (items == items_) return;
        const bool resized = items.size() != items_.size();
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
        if (resized) emit countChanged();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(items_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        return value(items_[size_t(index.row())], role);
    }

protected:
    virtual QVariant value(const T& item, int role) const = 0;

private:
    std::vector<T> items_;
};

}  // namespace marrowfen
