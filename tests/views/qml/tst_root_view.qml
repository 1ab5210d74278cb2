import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The confirmation card inside the real root view, by keyboard and pointer: Return confirms
// once with the card already gone, a second Return finds nothing to confirm, a click on the
// dimmed page cancels and a click on the card does not.
Item {
    width: 460
    height: 700

    RootView {
        id: root
        anchors.fill: parent
        model: Rig.model
        windowed: false
    }

    TestCase {
        name: "RootViewCard"
        when: windowShown

        function init() {
            Rig.setVolume("Data", 500000000000, 45000000000)
            Rig.showSnapshot(false)
            Rig.showCountingCard()
            compare(Rig.model.cleanups.confirmation.active, true)
            verify(findChild(root, "confirmationCard").visible)
        }

        function cleanup() {
            Rig.model.cleanups.confirmation.cancel()
        }

        function test_returnConfirmsOnce() {
            const before = Rig.performed
            keyClick(Qt.Key_Return)
            compare(Rig.performed, before + 1)
            compare(Rig.cardShownDuringRun, false)
            compare(Rig.model.cleanups.confirmation.active, false)
            verify(!findChild(root, "confirmationCard").visible)
        }

        function test_doubleReturnActsOnce() {
            const before = Rig.performed
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(Rig.performed, before + 1)
        }

        function test_backdropCancelsAndTheCardDoesNot() {
            const before = Rig.performed
            const title = findChild(root, "cardTitle")
            mouseClick(title)
            compare(Rig.model.cleanups.confirmation.active, true)
            mouseClick(root, 230, 20)
            compare(Rig.model.cleanups.confirmation.active, false)
            compare(Rig.performed, before)
            keyClick(Qt.Key_Return)
            compare(Rig.performed, before)
        }
    }
}
