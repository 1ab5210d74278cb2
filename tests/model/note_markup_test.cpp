/*
 * Checks two ways of putting raw text into Markdown: literal puts a backslash before markup
 * characters, while code leaves the text unchanged and wraps it in a backtick fence.
 */
#include <QtTest>

#include "app/model/note_markup.h"

using namespace marrowfen;

class NoteMarkupTest : public QObject {
    Q_OBJECT

private slots:
    void literal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::addRow("plain") << "Ann's phone" << "Ann's phone";
        QTest::addRow("emphasis characters") << "a*b_c" << "a\\*b\\_c";
        // Escaping the ampersand is enough to stop the entity from being decoded, so the semicolon
        // stays bare.
        QTest::addRow("tag and entity") << "<i>&amp;" << "\\<i\\>\\&amp;";
        QTest::addRow("link brackets") << "[x](y)" << "\\[x\\](y)";
        QTest::addRow("backtick and backslash") << "a`b\\c" << "a\\`b\\\\c";
        QTest::addRow("empty") << "" << "";
    }
    void literal() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(NoteMarkup::literal(text), escaped);
    }

    void code_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("span");
        QTest::addRow("plain") << "ollama rm llama3:8b" << "`ollama rm llama3:8b`";
        // The fence is one longer than the longest run of backticks inside: one needs two and, in
        // the next row, two need three. A shorter fence would be closed by the text itself.
        QTest::addRow("one backtick inside") << "rm we`ird" << "``rm we`ird``";
        QTest::addRow("a run of two inside") << "a``b" << "```a``b```";
        // Without the padding space the first backtick would join the fence. Markdown drops one
        // space from both ends when it shows the span.
        QTest::addRow("starts with a backtick") << "`x" << "`` `x ``";
        QTest::addRow("markup characters stay as they are") << "a*b_<c>" << "`a*b_<c>`";
    }
    void code() {
        QFETCH(QString, text);
        QFETCH(QString, span);
        QCOMPARE(NoteMarkup::code(text), span);
    }
};

QTEST_GUILESS_MAIN(NoteMarkupTest)
#include "note_markup_test.moc"
