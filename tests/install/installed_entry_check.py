"""The program as the installed menu entry starts it, on the accessibility bus: the welcome
window comes, then the main window, and its navigation speaks German, as the installed settings
file (reached through the program folder's link) chose; the check then closes the program.

Run by run_on_bus with the program's name, through installed_entry_check.sh; exits 0 when every
step held. The steps advance on the bus's events, as in navigation_check.py, whose helpers it
uses.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "atspi"))

import pyatspi  # noqa: E402
import navigation_check as bus  # noqa: E402


class InstalledEntryCheck(bus.Check):
    def __init__(self):
        super().__init__()
        self.steps = [
            ("the welcome window shows its button 'Get Started'", self.welcome_button, self.leave_welcome),
            ("the main window is active and its navigation says 'ISO-Ersteller'",
             self.german_navigation, self.close_german),
        ]

    def german_navigation(self):
        frame = bus.find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
        if frame is None or not bus.has_state(frame, pyatspi.STATE_ACTIVE):
            return None
        option = bus.find(pyatspi.ROLE_RADIO_BUTTON, "ISO-Ersteller")
        if option is None or not bus.has_state(option, pyatspi.STATE_SHOWING):
            return None
        return option

    def close_german(self, _):
        bus.press(bus.find(pyatspi.ROLE_PUSH_BUTTON, "Schließen"), "Press")

    def describe(self):
        names = []
        for accessible in bus.descendants(bus.program()):
            if accessible.getRole() == pyatspi.ROLE_RADIO_BUTTON:
                names.append(accessible.name)
        return f"navigation seen: {names}"


if __name__ == "__main__":
    sys.exit(bus.run(InstalledEntryCheck()))
