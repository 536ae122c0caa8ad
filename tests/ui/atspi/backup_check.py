"""The Byte Backup page driven over the accessibility bus, as a screen reader user drives it:
the page is chosen by its navigation option, the disk row of the loop device is found by the
device its description names and selected by its action, "Create Image" is pressed, the image
path is typed into the save dialog's file name and "Save" is pressed; the check ends once the
report has been opened.

Run by backup_on_bus through run_on_bus with the program's name; the loop device, the image path
and the report copy come in FORGE_BUS_DEVICE, FORGE_BUS_IMAGE and FORGE_BUS_REPORT. Exits 0 when
every step held; steps advance on the bus's events (and on the report file appearing).
"""
import os
import sys

import pyatspi
from gi.repository import Gio, GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from navigation_check import descendants, find, has_state, press, program  # noqa: E402

DEVICE = os.environ["FORGE_BUS_DEVICE"]
IMAGE = os.environ["FORGE_BUS_IMAGE"]
REPORT = os.environ["FORGE_BUS_REPORT"]
LIMIT_SECONDS = 40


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


def main_window_active():
    frame = find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
    return frame is not None and has_state(frame, pyatspi.STATE_ACTIVE)


class Check:
    def __init__(self):
        self.steps = [
            ("the welcome window shows its button 'Get Started'", self.welcome_button,
             lambda button: press(button, "Press")),
            ("the main window is active and shows the navigation 'Byte Backup'",
             self.backup_option, lambda option: press(option, "Press")),
            (f"the disk list shows a disk row describing {DEVICE}", self.disk_row, self.select_row),
            ("the disk row is selected and 'Create Image' shows", self.create_button,
             lambda button: press(button, "Press")),
            ("the save dialog has the keyboard focus in its file name", self.file_name,
             self.type_path),
            ("the save dialog's 'Save' button", self.save_button,
             lambda button: press(button, "Press")),
            ("the copy has ended in a report and the main window is active again",
             self.report_opened, self.close_program),
        ]
        self.failure = None
        self.pending = False

    def welcome_button(self):
        return find(pyatspi.ROLE_PUSH_BUTTON, "Get Started")

    def backup_option(self):
        if not main_window_active():
            return None
        option = find(pyatspi.ROLE_RADIO_BUTTON, "Byte Backup")
        if option is None or not has_state(option, pyatspi.STATE_SHOWING):
            return None
        return option

    def disk_row(self):
        # The disk row's description begins with its device; its name is what it shows.
        return find_where(lambda a: a.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)
                          and a.description.startswith(f"Device: {DEVICE}\n")
                          and a.name.startswith("Physical Disk"))

    def select_row(self, row):
        self.row_name = row.name
        press(row, "Press")

    def create_button(self):
        row = find_where(lambda a: a.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)
                         and a.name == self.row_name
                         and a.description.startswith(f"Device: {DEVICE}\n"))
        if row is None or not has_state(row, pyatspi.STATE_SELECTED):
            return None
        button = find(pyatspi.ROLE_PUSH_BUTTON, "Create Image")
        if button is None or not has_state(button, pyatspi.STATE_SHOWING):
            return None
        return button

    def file_name(self):
        return find_where(lambda a: a.getRole() == pyatspi.ROLE_TEXT
                          and has_state(a, pyatspi.STATE_EDITABLE)
                          and has_state(a, pyatspi.STATE_FOCUSED))

    def type_path(self, edit):
        if not edit.queryEditableText().setTextContents(IMAGE):
            raise AssertionError("the file name does not take the path")

    def save_button(self):
        button = find(pyatspi.ROLE_PUSH_BUTTON, "Save")
        if button is None or not has_state(button, pyatspi.STATE_ENABLED):
            return None
        return button

    def report_opened(self):
        if not os.path.exists(REPORT) or not main_window_active():
            return None
        return True

    def close_program(self, _):
        press(find(pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")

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
                    if accessible.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                                                pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER,
                                                pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_FRAME):
                        states = [str(state).split()[1]
                                  for state in accessible.getState().getStates()]
                        seen.append(f"{accessible.getRoleName()} {accessible.name!r} {states}")
                except Exception:
                    continue
        self.failure = (f"timed out waiting until {self.steps[0][0]}; the program shows: "
                        + "; ".join(seen))
        pyatspi.Registry.stop()
        return False


def main():
    check = Check()
    events = ["window:create", "window:activate", "window:deactivate", "object:state-changed",
              "object:children-changed", "object:selection-changed", "focus:"]
    pyatspi.Registry.registerEventListener(check.on_event, *events)
    # The report appears as a file, not on the bus: its folder is watched.
    monitor = Gio.File.new_for_path(os.path.dirname(REPORT)).monitor_directory(
        Gio.FileMonitorFlags.NONE, None)
    monitor.connect("changed", check.on_event)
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
