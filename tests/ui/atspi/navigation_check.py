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
    """Every object under `accessible`, depth first, each read anew from the program.

    The bus's client library keeps what it read of an object (name, states, children) and
    trusts the program's events to keep it current, but a page that opens announces itself,
    not every control on it, and clearing the application's cache does not reach objects the
    library found one by one. Each object's cache is cleared before it is read."""
    try:
        count = accessible.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = accessible.getChildAtIndex(index)
            if child is not None:
                child.clearCache()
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


def find_where(test):
    """The first of the program's objects for which `test` holds."""
    app = program()
    if app is None:
        return None
    for accessible in descendants(app):
        try:
            if test(accessible):
                return accessible
        except Exception:
            continue
    return None


def has_state(accessible, state):
    """Whether `accessible` is in `state` now, asked of the program, not of the cache."""
    accessible.clearCache()
    return accessible.getState().contains(state)


def showing(accessible):
    return accessible is not None and has_state(accessible, pyatspi.STATE_SHOWING)


def main_window_active():
    frame = find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
    return frame is not None and has_state(frame, pyatspi.STATE_ACTIVE)


def focused_text_field():
    """The editable text that has the keyboard focus, such as a file dialog's name field."""
    return find_where(lambda a: a.getRole() == pyatspi.ROLE_TEXT
                      and has_state(a, pyatspi.STATE_EDITABLE)
                      and has_state(a, pyatspi.STATE_FOCUSED))


def shown_objects(roles=None):
    """What the program shows, for a failure's message: role, name and states of its objects
    (of `roles` only, when given)."""
    app = program()
    seen = []
    if app is None:
        return "no program on the bus"
    for accessible in descendants(app):
        try:
            if roles is not None and accessible.getRole() not in roles:
                continue
            states = [str(state).split()[1] for state in accessible.getState().getStates()]
            seen.append(f"{accessible.getRoleName()} {accessible.name!r} {states}")
        except Exception:
            continue
    return "; ".join(seen)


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

    def on_event(self, *_):
        """Events come in bursts: one look at the bus after each burst."""
        if not self.pending:
            self.pending = True
            GLib.idle_add(self.advance)

    def advance(self):
        """Tries the current step; called at the start and after the bus's events."""
        self.pending = False
        try:
            while self.steps:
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

    def describe(self):
        """What the program shows when a step does not come about."""
        seen = []
        for role, name in ((pyatspi.ROLE_RADIO_BUTTON, "Byte Backup"),
                           (pyatspi.ROLE_RADIO_BUTTON, "ISO Extractor"),
                           (pyatspi.ROLE_RADIO_BUTTON, "ISO Creator"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Create ISO")):
            found = find(role, name)
            states = ([str(state).split()[1] for state in found.getState().getStates()]
                      if found is not None else "missing")
            seen.append(f"{name!r}: {states}")
        return "; ".join(seen)

    def give_up(self):
        self.failure = f"timed out waiting until {self.steps[0][0]} ({self.describe()})"
        pyatspi.Registry.stop()
        return False


EVENTS = ["window:create", "window:activate", "object:state-changed", "object:children-changed",
          "focus:"]


def run(check, events=EVENTS, limit_seconds=LIMIT_SECONDS, look_again_ms=None):
    """Runs the steps of `check` on the bus's events (and every `look_again_ms` too, for what
    shows outside the bus, such as files, or inside modal loops whose events the bus may not
    pass on); answers the exit status: 0 when every step held."""
    pyatspi.Registry.registerEventListener(check.on_event, *events)
    GLib.idle_add(check.advance)
    if look_again_ms is not None:
        GLib.timeout_add(look_again_ms, lambda: (check.on_event(None), True)[1])
    GLib.timeout_add_seconds(limit_seconds, check.give_up)
    pyatspi.Registry.start()
    if check.failure or check.steps:
        print(f"FAILED: {check.failure}", flush=True)
        return 1
    print("every step held")
    return 0


def main():
    return run(Check())


if __name__ == "__main__":
    sys.exit(main())
