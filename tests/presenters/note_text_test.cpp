/*
 * Checks that note markup becomes rich text that reads as intended. The notes go through
 * noteRichText(), a QTextDocument lays out the resulting HTML, and shown() turns the document back
 * into plain text with marks for code, italic and bold. Comparing what is displayed leaves the
 * HTML itself free to change. The second table feeds notes made by the app's own text functions,
 * to prove that their escaping and this parser agree on names full of markup characters.
 */
#include <QtTest>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "app/model/cleanup_texts.h"
#include "app/model/note_markup.h"
#include "app/presenters/note_text.h"
#include "core/dev_tools.h"

using namespace marrowfen;

namespace {

// What the rich-text engine shows: the visible text, with the code and emphasised parts
// marked as [code] {italic} <bold>, as a reader would tell them apart.
QString shown(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) out += QLatin1Char('\n');
        // A fragment is a run of text with one format, so a change of format starts a new pair of
        // marks.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            QString text = f.text();
            // A line break inside a paragraph is stored as U+2028. Mapping it to a line feed makes
            // it look the same as a new block, so either form of break passes.
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            // Fixed-width text can be marked by the pitch flag or just by the family name, so both
            // are accepted.
            if (format.fontFixedPitch() || format.fontFamilies().toStringList().contains(QStringLiteral("monospace")))
                text = QLatin1Char('[') + text + QLatin1Char(']');
            // The marks nest in a fixed order, code innermost, then italic, then bold. "*runs
            // `rm`*" has two fragments, both italic, and gives "{runs }{[rm]}".
            if (format.fontItalic()) text = QLatin1Char('{') + text + QLatin1Char('}');
            if (format.fontWeight() >= QFont::Bold) text = QLatin1Char('<') + text + QLatin1Char('>');
            out += text;
        }
    }
    return out;
}

}  // namespace

class NoteTextTest : public QObject {
    Q_OBJECT

private slots:
    void rendering_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shows");
        QTest::addRow("plain") << "Deletes everything for good." << "Deletes everything for good.";
        QTest::addRow("code span") << "Runs `docker system prune -a`. Keeps volumes."
                                   << "Runs [docker system prune -a]. Keeps volumes.";
        // A span closes only at a fence of the same length as its opener, so the single backtick
        // between double ones is content.
        QTest::addRow("longer fence holds a backtick") << "Runs ``ollama rm we`ird``." << "Runs [ollama rm we`ird].";
        // One space on each side is padding and is removed. It lets the content begin with a
        // backtick that would otherwise join the fence.
        QTest::addRow("padded fence") << "`` `x ``" << "[`x]";
        QTest::addRow("unclosed backtick") << "a `b" << "a `b";
        QTest::addRow("emphasis") << "This is *gone* for good." << "This is {gone} for good.";
        QTest::addRow("underscore emphasis") << "This is _gone_ for good." << "This is {gone} for good.";
        QTest::addRow("strong") << "This is **gone**." << "This is <gone>.";
        QTest::addRow("code inside emphasis") << "*runs `rm`*" << "{runs }{[rm]}";
        // An underscore between letters is no marker; names such as node_modules would lose
        // characters otherwise.
        QTest::addRow("underscore inside a word") << "in node_modules_cache now" << "in node_modules_cache now";
        QTest::addRow("lone star") << "5 * 3 and a*" << "5 * 3 and a*";
        QTest::addRow("unmatched opener") << "*open only" << "*open only";
        QTest::addRow("markup in code stays text") << "`<b>&amp;*x*`" << "[<b>&amp;*x*]";
        QTest::addRow("html in text stays text") << "a <b>bold</b> &amp; <a href=x>link</a>"
                                                 << "a <b>bold</b> &amp; <a href=x>link</a>";
        // With the C++ escaping undone, the note starts with \*not\*. Each backslash disappears
        // and the character behind it loses its special meaning.
        QTest::addRow("escapes") << "\\*not\\* \\_this\\_ \\` \\[x\\] \\\\" << "*not* _this_ ` [x] \\";
        QTest::addRow("backslash before a letter stays") << "C:\\temp" << "C:\\temp";
        // HTML collapses runs of spaces by default, so the conversion has to keep them explicitly.
        QTest::addRow("runs of spaces kept") << "a  b   c" << "a  b   c";
        QTest::addRow("line break") << "one\ntwo" << "one\ntwo";
        QTest::addRow("empty") << "" << "";
    }

    void rendering() {
        QFETCH(QString, note);
        QFETCH(QString, shows);
        QCOMPARE(shown(noteRichText(note)), shows);
    }

    // The model's own notes with hostile names in them: the names show exactly as they are.
    void dataInNotesShowsAsItself_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shows");
        // A fixed locale keeps the generated wording and numbers the same on each machine.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::addRow("backup named a*b_c<i>")
            << CleanupTexts::deleteBackup("a*b_c<i>", 1, std::nullopt, english).note
            << "You won't be able to restore a*b_c<i> from it anymore. Other backups stay.";
        QTest::addRow("folder a*b_c<i> & [x](y)")
            << CleanupTexts::cleanupNote(CleanupTarget{"t", "T", "Gone.", "insert_drive_file", "x", CleanupTarget::DeleteContents{}},
                                         "~/a*b_c<i> & [x](y)")
            << "Permanently deletes everything inside ~/a*b_c<i> & [x](y). Gone.";
        // The backtick belongs to the model name and must not end the code span, which depends on
        // the fence chosen around it.
        QTest::addRow("ollama model with a backtick")
            << CleanupTexts::ollamaRemove("qwen`7b*_", 1, english).note << "Runs [ollama rm qwen`7b*_]. You can pull it again.";
        // Here the backtick would touch the closing fence, the case that padding exists for.
        QTest::addRow("ollama model ending in a backtick")
            << CleanupTexts::ollamaRemove("m`", 1, english).note << "Runs [ollama rm m`]. You can pull it again.";
        QTest::addRow("repository with underscores")
            << CleanupTexts::worktreeNote(false, 0, std::string("_my_repo_"))
            << "Runs [git worktree remove]. The branch and its commits stay in _my_repo_.";
        QTest::addRow("literal then code")
            << NoteMarkup::literal("*a*") + " " + NoteMarkup::code("``") << "*a* [``]";
    }

    void dataInNotesShowsAsItself() {
        QFETCH(QString, note);
        QFETCH(QString, shows);
        QCOMPARE(shown(noteRichText(note)), shows);
    }
};

// QTextDocument works with fonts and therefore needs a GUI application object.
QTEST_MAIN(NoteTextTest)
#include "note_text_test.moc"
