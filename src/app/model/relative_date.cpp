#include "app/model/relative_date.h"

#include <array>

namespace marrowfen {

namespace {

// Whole steps of `add` that fit from `from` without passing `to` (from <= to); `from` moves
// on by them. Each count is added to the start, not step on step: month ends clamp
// (Jan 31 + 1 month is Feb 28), and stepping from a clamped day would count a month too many.
template <typename Add>
int wholeSteps(QDateTime& from, const QDateTime& to, Add add) {
    int steps = 0;
    QDateTime reached = from;
    for (;;) {
        const QDateTime next = add(from, steps + 1);
        if (!next.isValid() || next > to) break;
        reached = next;
        ++steps;
    }
    from = reached;
    return steps;
}

}  // namespace

QString relativeDateText(const QDateTime& date, const QDateTime& now) {
    const bool past = date < now;
    QDateTime from = (past ? date : now).toLocalTime();
    const QDateTime to = (past ? now : date).toLocalTime();

    int years = to.date().year() - from.date().year();
    if (years > 0 && from.addYears(years) > to) --years;
    if (years > 0) from = from.addYears(years);
    const int months = wholeSteps(from, to, [](const QDateTime& d, int n) { return d.addMonths(n); });
    const int days = wholeSteps(from, to, [](const QDateTime& d, int n) { return d.addDays(n); });
    const qint64 seconds = from.secsTo(to);

    struct Unit {
        qint64 count;
        const char* name;
    };
    const std::array<Unit, 7> units{{{years, "year"},
                                     {months, "month"},
                                     {days / 7, "week"},
                                     {days % 7, "day"},
                                     {seconds / 3600, "hour"},
                                     {seconds % 3600 / 60, "minute"},
                                     {seconds % 60, "second"}}};
    Unit chosen{0, "second"};
    for (const Unit& unit : units) {
        if (unit.count != 0) {
            chosen = unit;
            break;
        }
    }
    const QString amount = QString::number(chosen.count) + QLatin1Char(' ') + QLatin1String(chosen.name) +
                           (chosen.count == 1 ? QString() : QStringLiteral("s"));
    if (past) return amount + QStringLiteral(" ago");
    return QStringLiteral("in ") + amount;
}

}  // namespace marrowfen
