import QtQuick
import Marrowfen

// "About Marrowfen" as its window shows it.
AboutView {
    required property string variant
    version: "1.0"
}
