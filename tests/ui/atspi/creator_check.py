"""The ISO Creator driven over the accessibility bus without a mouse: Add Folder, the folder
typed into the picker, Create ISO, the path typed into the save dialog, and the image written
and read back by xorriso.

Run by run_on_bus with the program's name. The steps advance on the bus's events; a step that
does not come about within two minutes fails the check.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import Gio, GLib

import navigation_check as nav

LIMIT_SECONDS = 120


_a11y_bus = None


def a11y_bus():
    """A connection of our own to the accessibility bus, for calls whose answer comes late."""
    global _a11y_bus
    if _a11y_bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType.new("(s)"),
                                    Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        _a11y_bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    return _a11y_bus


def press_opening(accessible, expected_action="Press"):
    """Invokes an action that opens a modal window. The program answers the call only once that
    window has closed, so the call is made without waiting for the answer (a waiting call would
    time out, and the bus's library would then take the program for hung); the steps that
    follow show what the action did."""
    if accessible is None:
        raise AssertionError("nothing to press")
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if expected_action not in names:
        raise AssertionError(f"{accessible.name!r} offers {names}, not {expected_action!r}")
    a11y_bus().call(accessible.app.bus_name, accessible.path, "org.a11y.atspi.Action",
                    "DoAction", GLib.Variant("(i)", (names.index(expected_action),)), None,
                    Gio.DBusCallFlags.NONE, 600000, None, None, None)


def dialog_field(title_words, field_words):
    """The editable text field of the program's file dialog whose title holds one of
    `title_words`, named with one of `field_words`."""
    app = nav.program()
    if app is None:
        return None
    for dialog in nav.descendants(app):
        try:
            if dialog.getRole() != pyatspi.ROLE_DIALOG:
                continue
            if not any(word in dialog.name for word in title_words):
                continue
            for field in nav.descendants(dialog):
                if (field.getRole() == pyatspi.ROLE_TEXT
                        and nav.has_state(field, pyatspi.STATE_EDITABLE)
                        and nav.has_state(field, pyatspi.STATE_SHOWING)
                        and any(word in field.name for word in field_words)):
                    return dialog, field
        except Exception:
            continue
    return None


def find_starting(role, start):
    """The program's object of `role` whose name starts with `start` (the layout's text may
    still be on the bus with its "..." when the language's text is shown)."""
    app = nav.program()
    if app is None:
        return None
    for accessible in nav.descendants(app):
        try:
            if accessible.getRole() == role and accessible.name.startswith(start):
                return accessible
        except Exception:
            continue
    return None


def button_in(dialog, names):
    for child in nav.descendants(dialog):
        try:
            if child.getRole() == pyatspi.ROLE_PUSH_BUTTON and child.name in names:
                return child
        except Exception:
            continue
    return None


class CreatorCheck(nav.Check):
    def __init__(self, work):
        super().__init__()
        self.sources = os.path.join(work, "music")
        os.makedirs(os.path.join(self.sources, "album"))
        self.files = {"track one.txt": b"first" * 100, "album/track two.txt": b"second" * 50}
        for name, data in self.files.items():
            with open(os.path.join(self.sources, name), "wb") as out:
                out.write(data)
        self.output = os.path.join(work, "music.iso")
        self.reports = os.path.join(os.environ["XDG_DATA_HOME"], "Norvessa Image Forge", "Report")
        welcome, main_window = self.steps[0], self.steps[1]
        self.steps = [
            welcome,
            main_window,
            ("the ISO Creator page shows 'Add Folder'", self.add_folder_button,
             press_opening),
            ("the folder dialog takes a typed folder", self.folder_dialog, self.type_folder),
            ("the folder is a row of the list", self.folder_row, self.create_iso),
            ("the save dialog takes a typed path", self.save_dialog, self.type_output),
            ("the image and its report are written", self.written, self.read_back),
            ("the program closes", lambda: True, self.close_program),
        ]

    def add_folder_button(self):
        option = nav.find(pyatspi.ROLE_RADIO_BUTTON, "ISO Creator")
        button = find_starting(pyatspi.ROLE_PUSH_BUTTON, "Add Folder")
        if option is None or button is None:
            return None
        if not nav.has_state(option, pyatspi.STATE_CHECKED):
            return None
        return button if nav.has_state(button, pyatspi.STATE_SHOWING) else None

    def folder_dialog(self):
        return dialog_field(("Directory", "Folder"), ("Directory", "Folder", "name"))

    def type_folder(self, found):
        dialog, field = found
        field.queryEditableText().setTextContents(self.sources)
        press_opening(button_in(dialog, ("Choose", "&Choose", "Open")))

    def folder_row(self):
        if nav.find(pyatspi.ROLE_DIALOG, "Adding Files") is not None:
            return None
        app = nav.program()
        for accessible in nav.descendants(app):
            try:
                if accessible.name == "music" and accessible.getRole() in (
                        pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM):
                    return accessible
            except Exception:
                continue
        return None

    def create_iso(self, _):
        press_opening(nav.find(pyatspi.ROLE_PUSH_BUTTON, "Create ISO"))

    def save_dialog(self):
        return dialog_field(("Save",), ("File name", "name"))

    def type_output(self, found):
        dialog, field = found
        field.queryEditableText().setTextContents(self.output)
        press_opening(button_in(dialog, ("Save", "&Save")))

    def written(self):
        if not os.path.isdir(self.reports):
            return None
        reports = [name for name in os.listdir(self.reports) if name.endswith(".html")]
        if not reports or not os.path.exists(self.output):
            return None
        # The create-ISO window has closed once the report is there.
        return os.path.join(self.reports, reports[0])

    def read_back(self, report):
        with open(report, encoding="utf-8") as page:
            text = page.read()
        if "ISO File Created Successfully" not in text:
            raise AssertionError(f"the report does not tell a success: {report}")
        listing = subprocess.run(["xorriso", "-indev", self.output, "-find", "/", "-type", "f"],
                                 capture_output=True, text=True, check=False)
        for name in self.files:
            if f"'/music/{name}'" not in listing.stdout:
                raise AssertionError(f"{name} is not in the image:\n{listing.stdout}")

    def give_up(self):
        names = []
        for accessible in nav.descendants(nav.program()):
            try:
                if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                    names.append(accessible.name)
            except Exception:
                continue
        print("buttons on the bus:", names, flush=True)
        return super().give_up()


def main():
    with tempfile.TemporaryDirectory() as work:
        # The file dialogs and the job windows come and go inside the program's own modal
        # loops, whose events the bus does not always pass on: the check looks again now and
        # then too.
        return nav.run(CreatorCheck(work), events=nav.EVENTS + ["window:destroy"],
                       limit_seconds=LIMIT_SECONDS, look_again_ms=500)


if __name__ == "__main__":
    sys.exit(main())
