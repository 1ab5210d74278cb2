/*
 * Checks the texts and visibility rules behind the developer tool rows, without creating any
 * window. Qt Test runs each private slot as a test; a slot whose name ends in _data fills the
 * table for the slot of the same name, which then runs once per row. The functions under test take
 * plain values and return strings or a small form, so no tool needs to be installed.
 */
#include <QtTest>

#include "app/presenters/developer_rows.h"

using namespace marrowfen;
using Kind = ToolStatus::Kind;

class DeveloperRowsTest : public QObject {
    Q_OBJECT

private slots:
    void huggingFace_data() {
        QTest::addColumn<QString>("repo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("hasOwner");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addRow("model") << "meta/llama-3" << "llama-3" << "meta" << true << "Model" << "llama-3"
                               << "meta · Model";
        QTest::addRow("no owner: kind alone") << "gpt2" << "gpt2" << "" << false << "Model" << "gpt2" << "Model";
        QTest::addRow("dataset") << "org/squad" << "squad" << "org" << true << "Dataset" << "squad" << "org · Dataset";
        // A cache folder is titled with the whole repo path instead of the short name, and its
        // subtitle leaves out the owner even though there is one.
        QTest::addRow("cache folder: whole repo") << "hub/.locks" << ".locks" << "hub" << true << "Cache folder"
                                                  << "hub/.locks" << "Other cached files";
    }

    void huggingFace() {
        // QFETCH finds a column by the variable's name, and QTEST compares with the column named
        // in its second argument. Names and types must therefore match those in the _data slot.
        QFETCH(QString, repo);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        QFETCH(bool, hasOwner);
        QFETCH(QString, kind);
        QTEST(DeveloperRows::huggingFaceTitle(repo, name, kind), "title");
        QTEST(DeveloperRows::huggingFaceSubtitle(owner, hasOwner, kind), "subtitle");
    }

    // The section shows in two cases: ready with at least one model, or not running, where a hint
    // replaces the list. In every other state it stays hidden and has no text.
    void ollama_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("models");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("text");
        QTest::addRow("ready with models") << Kind::ready << 2 << true << true << "";
        QTest::addRow("ready, none") << Kind::ready << 0 << false << false << "";
        QTest::addRow("not running") << Kind::notRunning << 0 << true << false << "Start Ollama to see your models.";
        QTest::addRow("unknown") << Kind::unknown << 0 << false << false << "";
        QTest::addRow("checking") << Kind::checking << 0 << false << false << "";
        QTest::addRow("not installed") << Kind::notInstalled << 0 << false << false << "";
        QTest::addRow("failed") << Kind::failed << 0 << false << false << "";
    }

    void ollama() {
        QFETCH(Kind, kind);
        QFETCH(int, models);
        const auto form = DeveloperRows::ollamaForm(kind, models);
        QTEST(form.visible, "visible");
        QTEST(form.showsList, "list");
        QTEST(form.text, "text");
    }

    void ollamaTexts() {
        // The id is the model name behind a fixed prefix; the colon inside the name stays as it
        // is.
        QCOMPARE(DeveloperRows::ollamaRunningId("llama3:8b"), QStringLiteral("ollama:llama3:8b"));
        QCOMPARE(DeveloperRows::ollamaSubtitle("3 weeks ago"), QStringLiteral("Updated 3 weeks ago"));
    }

    void ollamaFolder_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("hasEnvironment");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("folder");
        const QString own = "/home/u/.ollama/models";
        const QString service = "/usr/share/ollama/.ollama/models";
        // The environment variable wins even though its folder is not among the existing ones, so
        // it is taken without looking at the disk.
        QTest::addRow("variable wins") << "/data/models" << true << QStringList{own, service} << "/data/models";
        QTest::addRow("empty variable ignored") << "" << true << QStringList{service} << service;
        QTest::addRow("home first") << "" << false << QStringList{own, service} << own;
        QTest::addRow("service when home is missing") << "" << false << QStringList{service} << service;
        // When neither folder exists, the answer is still the one in the home folder, never an
        // empty path.
        QTest::addRow("neither: home") << "" << false << QStringList{} << own;
    }

    void ollamaFolder() {
        QFETCH(QString, environment);
        QFETCH(bool, hasEnvironment);
        QFETCH(QStringList, existing);
        // Stands in for the file system, so the result does not depend on what is installed on the
        // machine.
        const auto isDirectory = [&](const QString& path) { return existing.contains(path); };
        // An unset variable is passed as nullopt and an empty one as an empty string; both must
        // lead to the same search.
        QTEST(DeveloperRows::ollamaModelsFolder(hasEnvironment ? std::optional(environment) : std::nullopt, "/home/u",
                                                isDirectory),
              "folder");
    }

    void caches() {
        // With the flag set, the subtitle names the command; without it, the given note is shown
        // unchanged.
        QCOMPARE(DeveloperRows::cacheSubtitle("npm cache clean --force", true, "Safe to delete"),
                 QStringLiteral("Runs npm cache clean --force"));
        QCOMPARE(DeveloperRows::cacheSubtitle("", false, "Safe to delete"), QStringLiteral("Safe to delete"));
        QCOMPARE(DeveloperRows::cachesEmptyText(), QStringLiteral("No package or build caches over 50 MB."));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DeveloperRowsTest)
#include "developer_rows_test.moc"
