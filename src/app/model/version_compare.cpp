#include "app/model/version_compare.h"

namespace marrowfen {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Compares the digit runs starting at a[i] and b[j] by value and moves both past them. Works
// on the text, so runs longer than any integer type still compare correctly.
int compareDigitRuns(QStringView a, qsizetype& i, QStringView b, qsizetype& j) {
    auto run = [](QStringView s, qsizetype& k) {
        while (k < s.size() && s[k] == u'0' && k + 1 < s.size() && isDigit(s[k + 1])) ++k;
        const qsizetype start = k;
        while (k < s.size() && isDigit(s[k])) ++k;
        return s.sliced(start, k - start);
    };
    const QStringView x = run(a, i);
    const QStringView y = run(b, j);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

}  // namespace

int compareVersions(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (int order = compareDigitRuns(a, i, b, j)) return order;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace marrowfen
