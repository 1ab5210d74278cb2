import QtQuick
import QtQuick.Templates

// What every kit button shares: as large as its content with its padding, or as its
// background, whichever is more. The kit draws each control itself, on the toolkit's bare
// templates: no style's control is made under it.
Button {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
}
