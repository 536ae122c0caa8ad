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
from gi.repository import Gio

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import navigation_check as nav  # noqa: E402

DEVICE = os.environ["FORGE_BUS_DEVICE"]
IMAGE = os.environ["FORGE_BUS_IMAGE"]
REPORT = os.environ["FORGE_BUS_REPORT"]


def disk_row(name=None):
    """The row whose description begins with the loop device (its name, when given)."""
    return nav.find_where(lambda a: a.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)
                          and a.description.startswith(f"Device: {DEVICE}\n")
                          and (a.name == name if name is not None
                               else a.name.startswith("Physical Disk")))


class BackupCheck(nav.Check):
    def __init__(self):
        super().__init__()
        self.row_name = None
        self.steps = [
            ("the welcome window shows its button 'Get Started'", self.welcome_button,
             lambda button: nav.press(button, "Press")),
            ("the main window is active and shows the navigation 'Byte Backup'",
             self.backup_option, lambda option: nav.press(option, "Press")),
            (f"the disk list shows a disk row describing {DEVICE}", disk_row, self.select_row),
            ("the disk row is selected and 'Create Image' shows", self.create_button,
             lambda button: nav.press(button, "Press")),
            ("the save dialog has the keyboard focus in its file name", nav.focused_text_field,
             self.type_path),
            ("the save dialog's 'Save' button", self.save_button,
             lambda button: nav.press(button, "Press")),
            ("the copy has ended in a report and the main window is active again",
             self.report_opened, self.close_program),
        ]

    def backup_option(self):
        if not nav.main_window_active():
            return None
        option = nav.find(pyatspi.ROLE_RADIO_BUTTON, "Byte Backup")
        return option if nav.showing(option) else None

    def select_row(self, row):
        self.row_name = row.name
        nav.press(row, "Press")

    def create_button(self):
        row = disk_row(self.row_name)
        if row is None or not nav.has_state(row, pyatspi.STATE_SELECTED):
            return None
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "Create Image")
        return button if nav.showing(button) else None

    def type_path(self, edit):
        if not edit.queryEditableText().setTextContents(IMAGE):
            raise AssertionError("the file name does not take the path")

    def save_button(self):
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "Save")
        if button is None or not nav.has_state(button, pyatspi.STATE_ENABLED):
            return None
        return button

    def report_opened(self):
        if not os.path.exists(REPORT) or not nav.main_window_active():
            return None
        return True

    def describe(self):
        return nav.shown_objects((pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_DIALOG,
                                  pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_PUSH_BUTTON,
                                  pyatspi.ROLE_FRAME))


def main():
    check = BackupCheck()
    # The report appears as a file, not on the bus: its folder is watched.
    monitor = Gio.File.new_for_path(os.path.dirname(REPORT)).monitor_directory(
        Gio.FileMonitorFlags.NONE, None)
    monitor.connect("changed", check.on_event)
    return nav.run(check, events=nav.EVENTS + ["window:deactivate", "object:selection-changed"],
                   limit_seconds=40)


if __name__ == "__main__":
    sys.exit(main())
