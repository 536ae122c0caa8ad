"""The window program driven over the accessibility bus, as a screen reader or an automation
tool drives it: the welcome window's button and the navigation are found by role and name,
their actions are invoked, and the page that opens is read back from the bus.

Run by run_on_bus with the program's name; exits 0 when every step held. The steps advance on
the bus's events (windows appearing, states changing); a step that does not come about within
a minute fails the check.
"""
import sys

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
LIMIT_SECONDS = 60


def descendants(accessible):
    """Every object under `accessible`, depth first (children of the bus's cache)."""
    try:
        count = accessible.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = accessible.getChildAtIndex(index)
        except Exception:
            continue
        if child is None:
            continue
        yield child
        yield from descendants(child)


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == PROGRAM:
            return app
    return None


def find(role, name):
    app = program()
    if app is None:
        return None
    for accessible in descendants(app):
        try:
            if accessible.getRole() == role and accessible.name == name:
                return accessible
        except Exception:
            continue
    return None


def has_state(accessible, state):
    return accessible.getState().contains(state)


def press(accessible, expected_action):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if expected_action not in names:
        raise AssertionError(f"{accessible.name!r} offers {names}, not {expected_action!r}")
    if not action.doAction(names.index(expected_action)):
        raise AssertionError(f"{accessible.name!r} refused {expected_action!r}")


class Check:
    """The steps, each waiting for a condition on the bus and then acting."""

    def __init__(self):
        self.steps = [
            ("the welcome window shows its button 'Get Started'", self.welcome_button, self.leave_welcome),
            ("the main window is active and shows the navigation 'ISO Creator'",
             self.creator_option, self.open_creator),
            ("the ISO Creator page shows 'Create ISO'", self.creator_page_shown, self.close_program),
        ]
        self.failure = None
        self.pending = False

    def welcome_button(self):
        return find(pyatspi.ROLE_PUSH_BUTTON, "Get Started")

    def leave_welcome(self, button):
        if not has_state(button, pyatspi.STATE_FOCUSED):
            raise AssertionError("'Get Started' does not have the keyboard focus")
        press(button, "Press")

    def creator_option(self):
        # As a user would, wait until the main window has come up and is the active one.
        frame = find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
        if frame is None or not has_state(frame, pyatspi.STATE_ACTIVE):
            return None
        option = find(pyatspi.ROLE_RADIO_BUTTON, "ISO Creator")
        if option is None or not has_state(option, pyatspi.STATE_SHOWING):
            return None
        create = find(pyatspi.ROLE_PUSH_BUTTON, "Create ISO")
        if create is not None and has_state(create, pyatspi.STATE_SHOWING):
            raise AssertionError("'Create ISO' shows before its page is chosen")
        return option

    def open_creator(self, option):
        press(option, "Press")

    def creator_page_shown(self):
        option = find(pyatspi.ROLE_RADIO_BUTTON, "ISO Creator")
        create = find(pyatspi.ROLE_PUSH_BUTTON, "Create ISO")
        if option is None or create is None:
            return None
        if has_state(option, pyatspi.STATE_CHECKED) and has_state(create, pyatspi.STATE_SHOWING):
            return create
        return None

    def close_program(self, _):
        press(find(pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")

    def on_event(self, _event):
        """Events come in bursts: one look at the bus after each burst."""
        if not self.pending:
            self.pending = True
            GLib.idle_add(self.advance)

    def advance(self):
        """Tries the current step; called at the start and after the bus's events."""
        self.pending = False
        try:
            while self.steps:
                # The bus's client library keeps what it read and updates it from events; a
                # page that opens announces itself, not every control on it. Read anew.
                app = program()
                if app is not None:
                    app.clearCache()
                what, condition, action = self.steps[0]
                found = condition()
                if found is None:
                    return
                print(f"ok: {what}", flush=True)
                self.steps.pop(0)
                action(found)
            pyatspi.Registry.stop()
        except Exception as error:  # a broken step ends the check
            self.failure = f"{self.steps[0][0] if self.steps else 'end'}: {error}"
            pyatspi.Registry.stop()
        return False

    def give_up(self):
        app = program()
        if app is not None:
            app.clearCache()
        seen = []
        for role, name in ((pyatspi.ROLE_RADIO_BUTTON, "Byte Backup"),
                           (pyatspi.ROLE_RADIO_BUTTON, "ISO Extractor"),
                           (pyatspi.ROLE_RADIO_BUTTON, "ISO Creator"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Create ISO")):
            found = find(role, name)
            states = ([str(state).split()[1] for state in found.getState().getStates()]
                      if found is not None else "missing")
            seen.append(f"{name!r}: {states}")
        self.failure = f"timed out waiting until {self.steps[0][0]} ({'; '.join(seen)})"
        pyatspi.Registry.stop()
        return False


def main():
    check = Check()
    events = ["window:create", "window:activate", "object:state-changed",
              "object:children-changed", "focus:"]
    pyatspi.Registry.registerEventListener(check.on_event, *events)
    GLib.idle_add(check.advance)
    GLib.timeout_add_seconds(LIMIT_SECONDS, check.give_up)
    pyatspi.Registry.start()
    if check.failure or check.steps:
        print(f"FAILED: {check.failure}", flush=True)
        return 1
    print("every step held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
