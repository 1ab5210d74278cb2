/*
 * Builds a name-keyed map of one row through the concrete list's roleNames() and data().
 */
#include "app/model/record_list.h"

namespace marrowfen {

ListModel::ListModel(QObject* parent) : QAbstractListModel(parent) {}

QVariantMap ListModel::get(int row) const {
    QVariantMap map;
    const QModelIndex at = index(row, 0);
    // index() returns an invalid index for a negative or too large row.
    if (!at.isValid()) return map;
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) map.insert(QString::fromUtf8(it.value()), data(at, it.key()));
    return map;
}

}  // namespace marrowfen
