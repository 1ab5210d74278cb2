#include "app/model/relative_date.h"

#include <QCoreApplication>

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

    // Past and future, singular and plural, apart: the English forms must not depend on a
    // loaded translation.
    struct Unit {
        qint64 count;
        const char* forms[4];  // one ago, many ago, in one, in many
    };
    const std::array<Unit, 7> units{{
        {years,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 year ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 years ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 year"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 years")}},
        {months,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 month ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 months ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 month"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 months")}},
        {days / 7,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 week ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 weeks ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 week"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 weeks")}},
        {days % 7,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 day ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 days ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 day"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 days")}},
        {seconds / 3600,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 hour ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 hours ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 hour"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 hours")}},
        {seconds % 3600 / 60,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 minute ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 minutes ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 minute"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 minutes")}},
        {seconds % 60,
         {QT_TRANSLATE_NOOP("RelativeDate", "1 second ago"), QT_TRANSLATE_NOOP("RelativeDate", "%1 seconds ago"),
          QT_TRANSLATE_NOOP("RelativeDate", "in 1 second"), QT_TRANSLATE_NOOP("RelativeDate", "in %1 seconds")}},
    }};
    const Unit* chosen = &units.back();  // nothing at all: "0 seconds"
    for (const Unit& unit : units) {
        if (unit.count != 0) {
            chosen = &unit;
            break;
        }
    }
    const bool one = chosen->count == 1;
    const QString text = QCoreApplication::translate("RelativeDate", chosen->forms[(past ? 0 : 2) + (one ? 0 : 1)]);
    return one ? text : text.arg(chosen->count);
}

}  // namespace marrowfen
