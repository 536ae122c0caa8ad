"""The ISO Burner page driven over the accessibility bus, as a screen reader user drives it, on
a machine without a disc recorder: the page is chosen by its navigation option, the recorder box
says that there is none, a folder is added by typing its path into the folder dialog, and Burn
answers with the message that no recorder was found, which is read and closed with OK.

Run by run_on_bus with the program's name; the folder to add comes in FORGE_BUS_FOLDER. Exits 0
when every step held; steps advance on the bus's events.
"""
import os
import sys

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from navigation_check import descendants, find, has_state, press, program  # noqa: E402

FOLDER = os.environ["FORGE_BUS_FOLDER"]
LIMIT_SECONDS = 40
NO_RECORDER = "No disc recorder was found."
NO_RECORDER_ENTRY = "No recorder found"


def find_where(test):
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


def shown_texts(accessible):
    """What a box shows: its text and the names of its entries."""
    texts = []
    try:
        text = accessible.queryText()
        texts.append(text.getText(0, text.characterCount))
    except Exception:
        pass
    for child in descendants(accessible):
        try:
            texts.append(child.name)
        except Exception:
            continue
    return texts


def main_window_active():
    frame = find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
    return frame is not None and has_state(frame, pyatspi.STATE_ACTIVE)


def showing(accessible):
    return accessible is not None and has_state(accessible, pyatspi.STATE_SHOWING)


class Check:
    def __init__(self):
        self.steps = [
            ("the welcome window shows its button 'Get Started'",
             lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Get Started"),
             lambda button: press(button, "Press")),
            ("the main window is active and shows the navigation 'ISO Burner'", self.burner_option,
             lambda option: press(option, "Press")),
            ("the recorder box says 'No recorder found' and 'Add Folder' shows", self.add_folder,
             lambda button: press(button, "Press")),
            ("the folder dialog has the keyboard focus in its name field", self.file_name,
             self.type_folder),
            ("the folder dialog's 'Choose' button", self.choose_button,
             lambda button: press(button, "Press")),
            ("the list shows the folder's row and 'Burn' shows", self.burn_button,
             lambda button: press(button, "Press")),
            ("a message box says that no recorder was found", self.message_ok,
             lambda button: press(button, "Press")),
            ("the main window is active again", lambda: True if main_window_active() else None,
             lambda _: press(find(pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")),
        ]
        self.failure = None
        self.pending = False

    def burner_option(self):
        if not main_window_active():
            return None
        option = find(pyatspi.ROLE_RADIO_BUTTON, "ISO Burner")
        return option if showing(option) else None

    def add_folder(self):
        box = find(pyatspi.ROLE_COMBO_BOX, "Recorder:")
        if not showing(box) or has_state(box, pyatspi.STATE_ENABLED):
            return None
        if NO_RECORDER_ENTRY not in shown_texts(box):
            return None
        button = find(pyatspi.ROLE_PUSH_BUTTON, "Add Folder...")
        return button if showing(button) else None

    def file_name(self):
        return find_where(lambda a: a.getRole() == pyatspi.ROLE_TEXT
                          and has_state(a, pyatspi.STATE_EDITABLE)
                          and has_state(a, pyatspi.STATE_FOCUSED))

    def type_folder(self, edit):
        if not edit.queryEditableText().setTextContents(FOLDER):
            raise AssertionError("the name field does not take the path")

    def choose_button(self):
        button = find(pyatspi.ROLE_PUSH_BUTTON, "Choose")
        if button is None or not has_state(button, pyatspi.STATE_ENABLED):
            return None
        return button

    def burn_button(self):
        name = os.path.basename(FOLDER)
        row = find_where(lambda a: a.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)
                         and a.name == name)
        if row is None or not main_window_active():
            return None
        button = find(pyatspi.ROLE_PUSH_BUTTON, "Burn")
        return button if showing(button) else None

    def message_ok(self):
        message = find_where(lambda a: a.getRole() == pyatspi.ROLE_LABEL
                             and a.name.startswith(NO_RECORDER))
        if not showing(message):
            return None
        button = find(pyatspi.ROLE_PUSH_BUTTON, "OK")
        return button if showing(button) else None

    def on_event(self, *_):
        if not self.pending:
            self.pending = True
            GLib.idle_add(self.advance)

    def advance(self):
        self.pending = False
        try:
            while self.steps:
                app = program()
                if app is not None:
                    app.clearCache()
                what, condition, action = self.steps[0]
                found = condition()
                if found is None:
                    return False
                print(f"ok: {what}", flush=True)
                self.steps.pop(0)
                action(found)
            pyatspi.Registry.stop()
        except Exception as error:
            self.failure = f"{self.steps[0][0] if self.steps else 'end'}: {error}"
            pyatspi.Registry.stop()
        return False

    def give_up(self):
        app = program()
        seen = []
        if app is not None:
            app.clearCache()
            for accessible in descendants(app):
                try:
                    if accessible.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL,
                                                pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_DIALOG,
                                                pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_FRAME):
                        states = [str(state).split()[1]
                                  for state in accessible.getState().getStates()]
                        seen.append(f"{accessible.getRoleName()} {accessible.name!r} {states}")
                except Exception:
                    continue
        box = find(pyatspi.ROLE_COMBO_BOX, "Recorder:")
        if box is not None:
            seen.insert(0, f"the recorder box shows {shown_texts(box)!r}")
        self.failure = (f"timed out waiting until {self.steps[0][0]}; the program shows: "
                        + "; ".join(seen))
        pyatspi.Registry.stop()
        return False


def main():
    check = Check()
    events = ["window:create", "window:activate", "window:deactivate", "object:state-changed",
              "object:children-changed", "object:selection-changed", "focus:"]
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
