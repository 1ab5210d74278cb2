/*
 * Puts the program's tray icon on the session bus and keeps it registered with whatever watcher
 * owns the tray name. The exported object answers the host's property reads and turns its clicks
 * into signals of StatusNotifierItem, which owns that object and the menu beside it. The
 * constructor exports both objects, takes a bus name, then follows the watcher's owner. Each new
 * owner resets the registered state and starts an asynchronous registration, and only the reply to
 * the latest attempt may set it again. Icon and tooltip changes are stored in the exported object,
 * which then signals the host to read them afresh.
 */
#include "platform/desktop/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <set>

namespace marrowfen::Desktop {

// The object at /StatusNotifierItem: what the host reads and calls.
class StatusNotifierObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ empty)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(marrowfen::Desktop::StatusPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(marrowfen::Desktop::StatusPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(marrowfen::Desktop::StatusPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(marrowfen::Desktop::StatusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    // The owner holds this object through item_, so the plain pointer stays valid for the object's
    // whole life.
    StatusNotifierObject(StatusNotifierItem* owner, QString id, QString title)
        : owner_(owner), id_(std::move(id)), title_(std::move(title)) {}

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return id_; }
    QString title() const { return title_; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // Serves the icon name properties: with no name to look up, the host is left with the images
    // in IconPixmap.
    QString empty() const { return {}; }
    StatusPixmaps iconPixmap() const { return pixmaps_; }
    StatusPixmaps noPixmaps() const { return {}; }
    // The tooltip text travels in the title field of the structure, and the body text stays empty.
    StatusToolTip toolTip() const { return {QString(), {}, tooltip_, QString()}; }
    // A click is ours (the panel); the host draws the menu on the secondary button.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QString::fromLatin1(StatusNotifierItem::menuPath)); }

    // Every call emits NewIcon, even for the same images. The signal carries no data: the host
    // reads IconPixmap again, so the images must be stored before it goes out.
    void setPixmaps(StatusPixmaps pixmaps) {
        pixmaps_ = std::move(pixmaps);
        emit NewIcon();
    }
    void setToolTip(const QString& text) {
        // An unchanged text sends nothing, which spares the bus a signal and the host a read.
        if (text == tooltip_) return;
        tooltip_ = text;
        emit NewToolTip();
    }

public slots:
    // Hosts that ask the item for its menu instead of reading Menu: theirs draws it.
    Q_SCRIPTABLE void ContextMenu(int, int) {}
    Q_SCRIPTABLE void Activate(int x, int y) { click(x, y); }
    // The middle button: the program has one action, so it is the same.
    Q_SCRIPTABLE void SecondaryActivate(int x, int y) { click(x, y); }
    // Accepted and ignored, so a host that forwards the wheel gets a normal reply and not an
    // unknown method error.
    Q_SCRIPTABLE void Scroll(int, const QString&) {}

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);

private:
    void click(int x, int y) {
        // Hosts without a position send 0, 0.
        std::optional<QPoint> at;
        // Only both coordinates at zero mean no position: (0, 0) gives an empty optional, while
        // (0, 25), a point on the screen's left edge, is passed on.
        if (x != 0 || y != 0) at = QPoint(x, y);
        // After the reply, so the host is not kept waiting while the panel is made.
        QMetaObject::invokeMethod(
            owner_, [owner = owner_, at] { emit owner->activated(at); }, Qt::QueuedConnection);
    }

    StatusNotifierItem* owner_;
    QString id_;
    QString title_;
    QString tooltip_;
    StatusPixmaps pixmaps_;
};

namespace {

// Numbers the items of this process from 1, so two items under one process id still ask for
// different bus names.
unsigned nextItemNumber() {
    static unsigned number = 0;
    return ++number;
}

// Of the methods and signals, only those marked Q_SCRIPTABLE are exported, so setPixmaps and
// setToolTip can't be called over the bus. Properties are all exported.
constexpr QDBusConnection::RegisterOptions kExported =
    QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
    QDBusConnection::ExportAllProperties;

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QString& id, const QString& title, std::vector<MenuEntry> menu,
                                       QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // The structures must be known to Qt's D-Bus type system before a property that carries them
    // can be read over the bus.
    registerStatusNotifierTypes();
    item_ = std::make_unique<StatusNotifierObject>(this, id, title);
    menu_ = std::make_unique<DBusMenu>(std::move(menu));
    connect(menu_.get(), &DBusMenu::chosen, this, &StatusNotifierItem::menuChosen);
    // Without a bus the item and menu objects still exist, so setIcon and setToolTip work as
    // usual, but no watcher is ever followed and watcherPresent stays false.
    if (!bus_.isConnected()) return;
    // Both objects are exported before the watcher is told of the item, since a host may read them
    // as soon as it hears of it.
    bus_.registerObject(QString::fromLatin1(itemPath), item_.get(), kExported);
    bus_.registerObject(QString::fromLatin1(menuPath), menu_.get(), kExported);

    // The name hosts expect: org.kde.StatusNotifierItem-<pid>-<n>; the unique name when taken.
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(nextItemNumber());
    if (!bus_.registerService(service_)) service_ = bus_.baseService();

    // Listening starts before the present owner is asked for, so a watcher that appears in between
    // is not missed. Should it be reported both ways, the second call merely registers again.
    watcher_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(watcherService), bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { watcherChanged(owner); });
    // This call waits for the bus. An error reply means nobody owns the name yet, and the service
    // watcher reports a later owner. When there is one, watcherPresentChanged is emitted inside
    // the constructor, before a caller can connect, so callers have to read watcherPresent() once
    // after construction.
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(QString::fromLatin1(watcherService));
    if (owner.isValid()) watcherChanged(owner.value());
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!bus_.isConnected()) return;
    bus_.unregisterObject(QString::fromLatin1(itemPath));
    bus_.unregisterObject(QString::fromLatin1(menuPath));
    // The connection's unique name was never requested and can't be released, so only a name taken
    // by registerService is given back.
    if (service_ != bus_.baseService()) bus_.unregisterService(service_);
}

// Keeps the first image of each width and drops null ones: widths 22, 22, 44 give two pixmaps, the
// first 22 and the 44. An empty list clears the icon.
void StatusNotifierItem::setIcon(const std::vector<QImage>& images) {
    StatusPixmaps pixmaps;
    std::set<int> widths;
    for (const QImage& image : images)
        if (!image.isNull() && widths.insert(image.width()).second) pixmaps.append(StatusPixmap::fromImage(image));
    item_->setPixmaps(std::move(pixmaps));
}

void StatusNotifierItem::setToolTip(const QString& text) {
    item_->setToolTip(text);
}

// The new owner is stored before any signal, so a slot that reads watcherPresent() sees the
// present state. An empty owner means the watcher left. A restart goes from present to present and
// is still announced, because any non-empty owner is; going from none to none is silent.
void StatusNotifierItem::watcherChanged(const QString& owner) {
    const bool wasPresent = watcherPresent();
    watcherOwner_ = owner;
    setRegistered(false);
    if (!owner.isEmpty()) registerWithWatcher();
    if (wasPresent != watcherPresent() || !owner.isEmpty()) emit watcherPresentChanged();
}

void StatusNotifierItem::registerWithWatcher() {
    // If the watcher changes while attempt 1 is pending, the new one gets attempt 2, and the late
    // reply to 1 no longer matches attempt_. A watcher that leaves without a successor doesn't
    // raise the number, which is why the reply also checks watcherPresent().
    const unsigned attempt = ++attempt_;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService),
                                                       QStringLiteral("/StatusNotifierWatcher"),
                                                       QString::fromLatin1(watcherService),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Parented to the item, so a call still pending when the item is destroyed goes with it;
    // otherwise the handler deletes it.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        // A reply from a watcher that has since gone or restarted says nothing of the new one.
        if (attempt != attempt_ || !watcherPresent()) return;
        // A refusal leaves registered_ false, and there is no retry until the watcher's name
        // changes owner.
        if (done->isError()) {
            qWarning("Marrowfen: the tray did not take the status item: %s", qPrintable(done->error().message()));
            return;
        }
        setRegistered(true);
    });
}

void StatusNotifierItem::setRegistered(bool registered) {
    // Emits on real changes only, so watcherChanged can reset the state without checking it first.
    if (registered_ == registered) return;
    registered_ = registered;
    emit registeredChanged();
}

}  // namespace marrowfen::Desktop

#include "status_notifier_item.moc"
