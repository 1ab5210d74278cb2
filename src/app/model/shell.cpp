/*
 * Finds command-line tools and runs them without blocking the caller. run() queues a task on a
 * pool of its own; there the tool is looked up along the search path, started with a copy of this
 * process's environment, and its output decoded into the future's result. The child's PATH is the
 * same list the lookup uses, so a tool finds its helpers where this code would. That list is built
 * once, on first use, so folders added later are not seen until the next start.
 */
#include "app/model/shell.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/model/version_compare.h"
#include "platform/home_locations.h"
#include "platform/process_spawn.h"
#include "platform/utf8.h"

extern char** environ;

namespace marrowfen {

namespace {

// Narrower than QString::trimmed: other white space, such as a carriage return, stays. A string of
// blanks alone ends with start equal to end and comes out empty.
QString trimSpacesAndTabs(const QString& s) {
    qsizetype start = 0, end = s.size();
    while (start < end && (s[start] == u' ' || s[start] == u'\t')) ++start;
    while (end > start && (s[end - 1] == u' ' || s[end - 1] == u'\t')) --end;
    return s.mid(start, end - start);
}

// UTF-8 with each ill-formed subsequence (a maximal run that could start a valid character)
// replaced by one U+FFFD, as the Unicode standard recommends. QString::fromUtf8 would drop a
// leading byte-order mark and replace the bytes of a cut-off character one by one.
QString decodeUtf8(std::string_view bytes) {
    QString out;
    // Enough for any input: a sequence of up to three bytes becomes one UTF-16 unit, and a
    // four-byte one becomes two.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        const Platform::Utf8::Sequence s = Platform::Utf8::next(bytes, i);
        // Ill-formed sequences advance the index as well, so decoding resumes right behind them.
        i += s.length;
        if (!s.valid) {
            out.append(QChar::ReplacementCharacter);
        } else if (s.code >= 0x10000) {
            // Code points beyond 16 bits need a surrogate pair: U+1F600 becomes D83D DE00.
            out.append(QChar(QChar::highSurrogate(s.code)));
            out.append(QChar(QChar::lowSurrogate(s.code)));
        } else {
            out.append(QChar(static_cast<char16_t>(s.code)));
        }
    }
    return out;
}

bool isExecutableFile(const QByteArray& path) {
    // stat follows symbolic links, so a link to a program counts. The regular-file test is needed
    // because folders usually carry the execute permission too.
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

QThreadPool& runnerPool() {
    // Runs block their thread for up to 900 seconds, so they get a pool of their own rather than
    // the global one. Never destroyed: quitting must not wait for a long run.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // Further runs wait in the pool's queue. Their timeout is handed over only in execute(),
        // so the time spent waiting does not count against it.
        p->setMaxThreadCount(64);
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

}  // namespace

QThreadPool* Shell::pool() { return &runnerPool(); }

QStringList Shell::buildSearchPath(const QString& home, const QString& pathsFile, const QString& pathsFolder) {
    // The places of the common tool managers, in the order their installers put them first.
    QStringList list = {
        QStringLiteral("/home/linuxbrew/.linuxbrew/bin"),
        QStringLiteral("/home/linuxbrew/.linuxbrew/sbin"),
        home + "/.linuxbrew/bin",
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/snap/bin"),
        home + "/.docker/bin",
        home + "/.local/bin",
        home + "/.cargo/bin",
        home + "/.bun/bin",
        home + "/.volta/bin",
        home + "/" + QString::fromStdString(Platform::xdgPlace(".local/share/pnpm", home.toStdString())),
        home + "/go/bin",
        QStringLiteral("/usr/local/go/bin"),
        home + "/.asdf/shims",
        home + "/.local/share/mise/shims",
    };

    // nvm's node versions, newest first.
    const QString nvm = home + "/.nvm/versions/node";
    QDir nvmDir(nvm);
    if (nvmDir.exists()) {
        // Entries are not checked for being folders or having a `bin`: which() tests each
        // candidate file, so a useless entry only costs a lookup.
        QStringList versions = nvmDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::stable_sort(versions.begin(), versions.end(),
                         [](const QString& a, const QString& b) { return compareVersions(a, b) > 0; });
        for (const QString& v : versions) list << nvm + "/" + v + "/bin";
    }

    QStringList system = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                          QStringLiteral("/sbin")};
    QStringList files = {pathsFile};
    QDir extra(pathsFolder);
    if (extra.exists()) {
        QStringList names = extra.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Plain code-unit order, the same in every locale: "10-b" comes before "9-a". It decides
        // which file's folders are searched first.
        std::sort(names.begin(), names.end());
        for (const QString& name : names) files << pathsFolder + "/" + name;
    }
    for (const QString& name : files) {
        QFile file(name);
        // A file that is missing or can't be read adds nothing, and the others still count.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& piece : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QString folder = trimSpacesAndTabs(piece);
            if (!folder.isEmpty() && !system.contains(folder)) system << folder;
        }
    }

    QStringList path = list;
    // The tool managers' folders stay in front, so their versions win over the system's. A folder
    // in both lists, such as /usr/local/bin named in a paths file, keeps its early place and
    // appears once.
    for (const QString& folder : system)
        if (!list.contains(folder)) path << folder;
    return path;
}

const QStringList& Shell::searchPath() {
    static const QStringList path = buildSearchPath(QString::fromStdString(Platform::homeFolder()));
    return path;
}

std::optional<QString> Shell::which(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    // An absolute path is taken as it is or refused; the search path is not tried for it.
    if (name.startsWith(u'/')) {
        if (isExecutableFile(QFile::encodeName(name))) return name;
        return std::nullopt;
    }
    // The first match wins, so the order made by buildSearchPath decides between several installed
    // versions.
    for (const QString& folder : searchPath()) {
        const QString candidate = folder + "/" + name;
        if (isExecutableFile(QFile::encodeName(candidate))) return candidate;
    }
    return std::nullopt;
}

std::map<std::string, std::string> Shell::childEnvironment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        // The split is at the first equals sign: "A=b=c" gives the name A and the value "b=c".
        // Entries without a name or without the sign are left out.
        if (eq == std::string::npos || eq == 0) continue;
        env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Set after the loop, so that it replaces the inherited value.
    env["PATH"] = QFile::encodeName(searchPath().join(u':')).toStdString();
    return env;
}

QFuture<std::optional<Shell::Output>> Shell::run(const QString& tool, const QStringList& arguments, double timeout) {
    // Shared because a QPromise can't be copied, and the task needs it after this function has
    // returned.
    auto promise = std::make_shared<QPromise<std::optional<Output>>>();
    QFuture<std::optional<Output>> future = promise->future();
    promise->start();
    runnerPool().start([promise, tool, arguments, timeout] {
        std::optional<Output> result;
        // The lookup happens on the pool thread too, so building the search path for the first
        // time does not hold up the caller.
        if (const auto path = which(tool)) result = execute(*path, arguments, childEnvironment(), timeout);
        // Added even when empty, so that a finished future has a result to read. An empty one
        // means the tool was not found or runProcess gave nothing.
        promise->addResult(result);
        promise->finish();
    });
    return future;
}

std::optional<Shell::Output> Shell::execute(const QString& path, const QStringList& arguments,
                                            const std::map<std::string, std::string>& environment, double timeout) {
    Platform::ProcessRequest request;
    request.program = QFile::encodeName(path).toStdString();
    request.arguments.reserve(static_cast<size_t>(arguments.size()));
    for (const QString& a : arguments) request.arguments.push_back(a.toUtf8().toStdString());
    request.environment = environment;
    request.timeout = timeout;
    const std::optional<Platform::ProcessRun> run = Platform::runProcess(request);
    if (!run) return std::nullopt;
    // What passed the limit is cut off anywhere: no caller reads it.
    if (run->outputLimitPassed) return Output{run->status, {}, {}, run->timedOut, true};
    // A timed-out run also arrives here, with whatever output was handed back, and a failing exit
    // status is passed on as a normal result. Callers have to look at both before relying on the
    // text.
    return Output{run->status, decodeUtf8(run->output), decodeUtf8(run->error), run->timedOut, false};
}

}  // namespace marrowfen
