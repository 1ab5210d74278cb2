#pragma once

// The Folders tab's browser, made by the tab over the model it is handed, and its child list.

#include <QObject>
#include <QtQml/qqml.h>

#include "app/presenters/folder_browser.h"

namespace marrowfen::Views {

struct FolderBrowserForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::FolderBrowser)
    QML_NAMED_ELEMENT(FolderBrowser)
};

struct FolderChildListForeign {
    Q_GADGET
    QML_FOREIGN(marrowfen::FolderChildList)
    QML_NAMED_ELEMENT(FolderChildList)
    QML_UNCREATABLE("Reached through a FolderBrowser.")
};

}  // namespace marrowfen::Views
