#include "app/model/shell.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/home_locations.h"
#include "platform/utf8.h"

extern char** environ;

namespace marrowfen {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// "Runs of digits compare by their value": 20.11.1 after 9.11.2, before 22.3.0.
int numericCompare(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit()) ++ie;
            while (je < b.size() && b[je].isDigit()) ++je;
            qsizetype is = i, js = j;
            while (is < ie - 1 && a[is] == u'0') ++is;
            while (js < je - 1 && b[js] == u'0') ++js;
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            if (const int c = QStringView(a).mid(is, ie - is).compare(QStringView(b).mid(js, je - js)); c != 0)
                return c < 0 ? -1 : 1;
            i = ie;
            j = je;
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
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        const Platform::Utf8::Sequence s = Platform::Utf8::next(bytes, i);
        i += s.length;
        if (!s.valid) {
            out.append(QChar::ReplacementCharacter);
        } else if (s.code >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(s.code)));
            out.append(QChar(QChar::lowSurrogate(s.code)));
        } else {
            out.append(QChar(static_cast<char16_t>(s.code)));
        }
    }
    return out;
}

bool isExecutableFile(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Makes both ends of a close-on-exec pipe; neither lands on 0, 1 or 2 (when one of ours is
// closed), where the child's dup2 onto the same number would leave it close-on-exec.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    for (Descriptor* d : {&readEnd, &writeEnd}) {
        if (d->get() > 2) continue;
        const int moved = ::fcntl(d->get(), F_DUPFD_CLOEXEC, 3);
        if (moved < 0) return false;
        d->reset(moved);
    }
    return true;
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    bool ok = posix_spawn_file_actions_init(&actions) == 0;
    ~SpawnActions() {
        if (ok) posix_spawn_file_actions_destroy(&actions);
    }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    bool ok = posix_spawnattr_init(&attributes) == 0;
    ~SpawnAttributes() {
        if (ok) posix_spawnattr_destroy(&attributes);
    }
};

// 1 when the child has ended (left unreaped, so its pid and group cannot be reused while we still
// signal the group), 0 while it runs, -1 when it cannot be waited for.
int childEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid ? 1 : 0;
    return errno == EINTR ? 0 : -1;
}

Clock::duration boundedTimeout(double seconds) {
    if (!(seconds > 0)) return Clock::duration::zero();  // also NaN
    constexpr double longest = 365.0 * 24 * 3600;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, longest)));
}

QThreadPool& runnerPool() {
    // Runs block their thread for up to 900 seconds, so they get a pool of their own rather than
    // the global one. Never destroyed: quitting must not wait for a long run.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(64);
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

}  // namespace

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
        home + "/" + QString::fromStdString(Platform::mapHomeRelative("Library/pnpm", home.toStdString())),
        home + "/go/bin",
        QStringLiteral("/usr/local/go/bin"),
        home + "/.asdf/shims",
        home + "/.local/share/mise/shims",
    };

    // nvm's node versions, newest first.
    const QString nvm = home + "/.nvm/versions/node";
    QDir nvmDir(nvm);
    if (nvmDir.exists()) {
        QStringList versions = nvmDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::stable_sort(versions.begin(), versions.end(),
                         [](const QString& a, const QString& b) { return numericCompare(a, b) > 0; });
        for (const QString& v : versions) list << nvm + "/" + v + "/bin";
    }

    QStringList system = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                          QStringLiteral("/sbin")};
    QStringList files = {pathsFile};
    QDir extra(pathsFolder);
    if (extra.exists()) {
        QStringList names = extra.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end());
        for (const QString& name : names) files << pathsFolder + "/" + name;
    }
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& piece : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QString folder = trimSpacesAndTabs(piece);
            if (!folder.isEmpty() && !system.contains(folder)) system << folder;
        }
    }

    QStringList path = list;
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
    if (name.startsWith(u'/')) {
        if (isExecutableFile(QFile::encodeName(name))) return name;
        return std::nullopt;
    }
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
        if (eq == std::string::npos || eq == 0) continue;
        env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["PATH"] = QFile::encodeName(searchPath().join(u':')).toStdString();
    return env;
}

QFuture<std::optional<Shell::Output>> Shell::run(const QString& tool, const QStringList& arguments, double timeout) {
    auto promise = std::make_shared<QPromise<std::optional<Output>>>();
    QFuture<std::optional<Output>> future = promise->future();
    promise->start();
    runnerPool().start([promise, tool, arguments, timeout] {
        std::optional<Output> result;
        if (const auto path = which(tool)) result = execute(*path, arguments, childEnvironment(), timeout);
        promise->addResult(result);
        promise->finish();
    });
    return future;
}

std::optional<Shell::Output> Shell::execute(const QString& path, const QStringList& arguments,
                                            const std::map<std::string, std::string>& environment, double timeout) {
    Descriptor outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) return std::nullopt;

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok || !attributes.ok) return std::nullopt;
    posix_spawn_file_actions_t* fa = &actions.actions;
    posix_spawnattr_t* sa = &attributes.attributes;
    bool prepared = posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, outWrite.get(), 1) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, errWrite.get(), 2) == 0;
    // Descriptors other libraries opened without close-on-exec must not reach the tool either.
    prepared = prepared && posix_spawn_file_actions_addclosefrom_np(fa, 3) == 0;

    // Own process group, so a time-out reaches the tool's children too. The child starts with
    // no blocked signals and default actions, whatever this thread or process set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    prepared = prepared &&
               posix_spawnattr_setflags(sa, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setpgroup(sa, 0) == 0 && posix_spawnattr_setsigmask(sa, &none) == 0 &&
               posix_spawnattr_setsigdefault(sa, &all) == 0;
    if (!prepared) return std::nullopt;

    const QByteArray program = QFile::encodeName(path);
    std::vector<QByteArray> argStorage;
    argStorage.reserve(static_cast<size_t>(arguments.size()) + 1);
    argStorage.push_back(program);
    for (const QString& a : arguments) argStorage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStorage;
    envStorage.reserve(environment.size());
    for (const auto& [name, value] : environment) envStorage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), fa, sa, argv.data(), envp.data());
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0) return std::nullopt;

    const Clock::time_point deadline = Clock::now() + boundedTimeout(timeout);
    std::string collected[2];
    Descriptor* pipes[2] = {&outRead, &errRead};
    bool open[2] = {true, true};
    std::vector<char> buffer(65536);
    bool timedOut = false;

    while (open[0] || open[1]) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            timedOut = true;
            break;
        }
        pollfd fds[2];
        int slot[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) continue;
            fds[count] = pollfd{pipes[i]->get(), POLLIN, 0};
            slot[count++] = i;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min<Clock::duration>(left, 1s));
        const int polled = ::poll(fds, count, static_cast<int>(wait.count()));
        if (polled < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0) continue;
            const int i = slot[k];
            const ssize_t n = ::read(fds[k].fd, buffer.data(), buffer.size());
            if (n > 0) collected[i].append(buffer.data(), static_cast<size_t>(n));
            else if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            else open[i] = false;
        }
    }
    outRead.reset();
    errRead.reset();

    bool ended = false;
    if (!timedOut) {
        // Both pipes are done, but the child may linger: the deadline still holds.
        auto step = 1ms;
        for (;;) {
            const int state = childEnded(pid);
            if (state != 0) {
                ended = state > 0;
                break;
            }
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(step, left));
            step = std::min(step * 2, 100ms);
        }
    }
    if (timedOut) {
        ::kill(-pid, SIGTERM);
        for (int pass = 0; pass < 20 && !ended; ++pass) {
            const int state = childEnded(pid);
            if (state > 0) ended = true;
            else if (state < 0) break;
            else std::this_thread::sleep_for(100ms);
        }
        // Also ends whatever the tool left running in its group.
        ::kill(-pid, SIGKILL);
    }

    int waitStatus = 0;
    bool reaped = false;
    for (;;) {
        const pid_t r = ::waitpid(pid, &waitStatus, 0);
        if (r == pid) {
            reaped = true;
            break;
        }
        if (r < 0 && errno == EINTR) continue;
        break;
    }

    Output result;
    if (!reaped) result.status = unknownStatus;
    else if (WIFSIGNALED(waitStatus)) result.status = 128 + WTERMSIG(waitStatus);
    else result.status = WEXITSTATUS(waitStatus);
    result.output = decodeUtf8(collected[0]);
    result.error = decodeUtf8(collected[1]);
    result.timedOut = timedOut;
    return result;
}

}  // namespace marrowfen
