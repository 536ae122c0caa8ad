"""The ISO Extractor page driven over the accessibility bus, as a screen reader user drives it
from the keyboard: Open ISO, the image's path typed into the file dialog, a folder found in
the tree by its name and selected, Extract, the destination typed into the folder dialog, and
then the extracted files looked for on disk.

Buttons that open a dialog are pressed with the keyboard (focus, then Space), as a user does;
the bus's own "Press" would wait for the dialog to close. Run by run_on_bus with the program's
name; exits 0 when every step held, 77 where xorriso is missing to make the image.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import navigation_check as nav  # noqa: E402
from navigation_check import descendants, has_state  # noqa: E402

KEY_SPACE = "space"
KEY_RETURN = "Return"


def find(role, name=None, showing=True, under=None):
    """The first object of `role` (named `name`, shown, below `under` where given)."""
    root = under if under is not None else nav.program()
    if root is None:
        return None
    for accessible in descendants(root):
        try:
            if accessible.getRole() != role:
                continue
            if name is not None and accessible.name != name:
                continue
            if showing and not has_state(accessible, pyatspi.STATE_SHOWING):
                continue
            return accessible
        except Exception:
            continue
    return None


def press(accessible):
    nav.press(accessible, "Press")


def key(name):
    """A key press through the X server, as a keyboard makes it."""
    subprocess.run(["xdotool", "key", name], check=True)


def press_by_keyboard(accessible):
    if not accessible.queryComponent().grabFocus():
        raise AssertionError(f"{accessible.name!r} does not take the keyboard focus")
    GLib.timeout_add(100, lambda: key(KEY_SPACE) and False)


def file_name_edit():
    """The file dialog's name field: an editable text in a dialog of the program."""
    dialog = find(pyatspi.ROLE_DIALOG) or find(pyatspi.ROLE_FILE_CHOOSER)
    if dialog is None:
        return None
    for accessible in descendants(dialog):
        try:
            if (accessible.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                    and has_state(accessible, pyatspi.STATE_EDITABLE)
                    and has_state(accessible, pyatspi.STATE_SHOWING)):
                return accessible
        except Exception:
            continue
    return None


def type_into(edit, text):
    edit.queryEditableText().setTextContents(text)
    if not edit.queryComponent().grabFocus():
        raise AssertionError("the file name field does not take the keyboard focus")
    GLib.timeout_add(200, lambda: key(KEY_RETURN) and False)


class ExtractorCheck(nav.Check):
    def __init__(self, image, destination):
        super().__init__()
        self.image = image
        self.destination = destination
        self.steps = [
            ("the welcome window shows 'Get Started'", self.welcome_button, press),
            ("the main window shows the navigation 'ISO Extractor'", self.extractor_option, press),
            ("the ISO Extractor page shows 'Open ISO'", self.open_iso_button, press_by_keyboard),
            ("the file dialog asks for the image", file_name_edit, self.type_image),
            ("the tree shows the folder 'Docs' of the image", self.docs_row, self.select),
            ("the list shows 'a.txt' of Docs", self.docs_listed, self.extract),
            ("the folder dialog asks for the destination", file_name_edit, self.type_destination),
            ("the files of Docs are on disk", self.files_on_disk, self.close_program),
        ]

    def welcome_button(self):
        return find(pyatspi.ROLE_PUSH_BUTTON, "Get Started")

    def extractor_option(self):
        frame = find(pyatspi.ROLE_FRAME, "Norvessa Image Forge")
        if frame is None or not has_state(frame, pyatspi.STATE_ACTIVE):
            return None
        return find(pyatspi.ROLE_RADIO_BUTTON, "ISO Extractor")

    def open_iso_button(self):
        return find(pyatspi.ROLE_PUSH_BUTTON, "Open ISO")

    def type_image(self, edit):
        type_into(edit, self.image)

    def docs_row(self):
        if find(pyatspi.ROLE_DIALOG) is not None:
            return None
        for role in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL):
            row = find(role, "Docs")
            if row is not None:
                # The tree's row, not the list's: the tree has one column.
                parent = row.parent
                if parent is not None and parent.getRole() in (pyatspi.ROLE_TREE,
                                                               pyatspi.ROLE_TREE_TABLE):
                    return row
        return None

    def select(self, row):
        press(row)

    def docs_listed(self):
        if find(pyatspi.ROLE_TABLE_CELL, "a.txt") is None:
            return None
        return find(pyatspi.ROLE_PUSH_BUTTON, "Extract")

    def extract(self, button):
        press_by_keyboard(button)

    def type_destination(self, edit):
        type_into(edit, self.destination)

    def files_on_disk(self):
        path = os.path.join(self.destination, "Docs", "a.txt")
        if not os.path.isfile(path) or find(pyatspi.ROLE_DIALOG) is not None:
            return None
        with open(path) as extracted:
            if extracted.read() != "a\n":
                raise AssertionError(f"{path} does not hold what the image holds")
        if os.path.exists(os.path.join(self.destination, "readme.txt")):
            raise AssertionError("more than the folder Docs was extracted")
        return True

    def describe(self):
        seen = []
        for accessible in descendants(nav.program()):
            try:
                if accessible.name and has_state(accessible, pyatspi.STATE_SHOWING):
                    seen.append(f"{accessible.getRoleName()} {accessible.name!r}")
            except Exception:
                continue
        return "showing: " + "; ".join(seen[:60])


def make_image(folder):
    tree = os.path.join(folder, "tree")
    os.makedirs(os.path.join(tree, "Docs", "2013"))
    for path, text in (("readme.txt", "readme\n"), ("Docs/a.txt", "a\n"),
                       ("Docs/2013/b.txt", "b\n")):
        with open(os.path.join(tree, path), "w") as out:
            out.write(text)
    image = os.path.join(folder, "disc.iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-J", "-R", "-o", image, tree],
                   check=True, capture_output=True)
    return image


def main():
    for tool in ("xorriso", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIPPED: {tool} is missing (scripts/install-deps installs it)")
            return 77
    with tempfile.TemporaryDirectory() as folder:
        image = make_image(folder)
        destination = os.path.join(folder, "out")
        os.makedirs(destination)
        check = ExtractorCheck(image, destination)
        # Names change when the language arrives: the program tells them to listeners of
        # property changes, which keeps the client's copies current. The extraction's end shows
        # on disk, not on the bus: the check looks again now and then.
        return nav.run(check, events=nav.EVENTS + ["window:destroy",
                                                   "object:property-change:accessible-name"],
                       limit_seconds=40, look_again_ms=250)


if __name__ == "__main__":
    sys.exit(main())
