/*
 * Checks that visibleName() makes control and direction characters in a name visible and leaves
 * other text alone. The rows show two kinds of replacement: the old ASCII controls become their
 * one-character Unicode pictures, while C1 controls, bidi controls and the line and paragraph
 * separators become their code point between single angle quotes. Each result is fed in a second
 * time, so neither replacement may contain something that gets replaced again.
 */
#include <QtTest>

#include "app/presenters/visible_names.h"

using namespace marrowfen;

class VisibleNamesTest : public QObject {
    Q_OBJECT

private slots:
    void shown_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addRow("plain name unchanged") << QStringLiteral("disk.iso") << QStringLiteral("disk.iso");
        // The e followed by U+0301 stays two code points: names aren't normalised.
        QTest::addRow("accents, emoji and other scripts unchanged")
            << QStringLiteral("café 🐟 e\u0301 שלום.txt") << QStringLiteral("café 🐟 e\u0301 שלום.txt");
        QTest::addRow("line feed") << QStringLiteral("line\nbreak.mov") << QStringLiteral("line\u2424break.mov");
        // A picture sits at U+2400 plus the character's code, so tab, 0x09, becomes U+2409.
        QTest::addRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\u2409b");
        QTest::addRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("a\u240Db");
        // The explicit length of 5 is needed because the text holds a NUL, where a conversion
        // without a length would stop.
        QTest::addRow("NUL and unit separator") << QString::fromUtf16(u"a\u0000b\u001Fc", 5)
                                                << QStringLiteral("a\u2400b\u241Fc");
        // Just the escape character is replaced; the rest of the colour sequence is ordinary text.
        QTest::addRow("escape") << QStringLiteral("\x1B[31mred") << QStringLiteral("\u241B[31mred");
        // DEL doesn't follow the offset: 0x7F has its picture at U+2421.
        QTest::addRow("DEL") << QStringLiteral("a\x7F") << QStringLiteral("a\u2421");
        // C1 controls have no pictures of their own, so the code point is spelled out.
        QTest::addRow("C1: next line") << QStringLiteral("a\u0085b") << QStringLiteral("a\u2039U+0085\u203Ab");
        QTest::addRow("C1: first and last") << QStringLiteral("\u0080\u009F")
                                            << QStringLiteral("\u2039U+0080\u203A\u2039U+009F\u203A");
        QTest::addRow("right-to-left override") << QStringLiteral("\u202Etxt.exe")
                                                << QStringLiteral("\u2039U+202E\u203Atxt.exe");
        QTest::addRow("embeddings and pop") << QStringLiteral("\u202A\u202B\u202C\u202D")
                                            << QStringLiteral("\u2039U+202A\u203A\u2039U+202B\u203A"
                                                              "\u2039U+202C\u203A\u2039U+202D\u203A");
        QTest::addRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069")
                                  << QStringLiteral("\u2039U+2066\u203Aa\u2039U+2067\u203Ab"
                                                    "\u2039U+2068\u203Ac\u2039U+2069\u203A");
        QTest::addRow("marks") << QStringLiteral("\u200E\u200F\u061C")
                               << QStringLiteral("\u2039U+200E\u203A\u2039U+200F\u203A\u2039U+061C\u203A");
        QTest::addRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029")
                                                       << QStringLiteral("a\u2039U+2028\u203Ab\u2039U+2029\u203A");
        // These sit right beside replaced ranges, such as U+202F after U+202E and U+2065 before
        // U+2066, and catch a range that is one too wide. U+2029 is the exception in this row: it
        // is replaced as a separator.
        QTest::addRow("neighbours of the bidi controls unchanged")
            << QStringLiteral("\u2029\u202F\u2065\u206A\u200D\u061B")
            << QStringLiteral("\u2039U+2029\u203A\u202F\u2065\u206A\u200D\u061B");
        // Slashes and the tilde survive, so a whole path can go through in one call.
        QTest::addRow("a path") << QStringLiteral("~/Downloads/\u202Egpj.exe/a\tb")
                                << QStringLiteral("~/Downloads/\u2039U+202E\u203Agpj.exe/a\u2409b");
        QTest::addRow("empty") << QString() << QString();
    }
    void shown() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(visibleName(name), shown);
        // Shown again, it stays as it is.
        QCOMPARE(visibleName(shown), shown);
    }
};

QTEST_MAIN(VisibleNamesTest)
#include "visible_names_test.moc"
