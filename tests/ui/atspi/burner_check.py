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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import navigation_check as nav  # noqa: E402

FOLDER = os.environ["FORGE_BUS_FOLDER"]
NO_RECORDER = "No disc recorder was found."
NO_RECORDER_ENTRY = "No recorder found"


def shown_texts(accessible):
    """What a box shows: its text and the names of its entries."""
    texts = []
    try:
        text = accessible.queryText()
        texts.append(text.getText(0, text.characterCount))
    except Exception:
        pass
    for child in nav.descendants(accessible):
        try:
            texts.append(child.name)
        except Exception:
            continue
    return texts


class BurnerCheck(nav.Check):
    def __init__(self):
        super().__init__()
        self.steps = [
            ("the welcome window shows its button 'Get Started'", self.welcome_button,
             lambda button: nav.press(button, "Press")),
            ("the main window is active and shows the navigation 'ISO Burner'", self.burner_option,
             lambda option: nav.press(option, "Press")),
            ("the recorder box says 'No recorder found' and 'Add Folder' shows", self.add_folder,
             lambda button: nav.press(button, "Press")),
            ("the folder dialog has the keyboard focus in its name field", nav.focused_text_field,
             self.type_folder),
            ("the folder dialog's 'Choose' button", self.choose_button,
             lambda button: nav.press(button, "Press")),
            ("the list shows the folder's row and 'Burn' shows", self.burn_button,
             lambda button: nav.press(button, "Press")),
            ("a message box says that no recorder was found", self.message_ok,
             lambda button: nav.press(button, "Press")),
            ("the main window is active again", lambda: True if nav.main_window_active() else None,
             self.close_program),
        ]

    def burner_option(self):
        if not nav.main_window_active():
            return None
        option = nav.find(pyatspi.ROLE_RADIO_BUTTON, "ISO Burner")
        return option if nav.showing(option) else None

    def add_folder(self):
        box = nav.find(pyatspi.ROLE_COMBO_BOX, "Recorder:")
        if not nav.showing(box) or nav.has_state(box, pyatspi.STATE_ENABLED):
            return None
        if NO_RECORDER_ENTRY not in shown_texts(box):
            return None
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "Add Folder")
        return button if nav.showing(button) else None

    def type_folder(self, edit):
        if not edit.queryEditableText().setTextContents(FOLDER):
            raise AssertionError("the name field does not take the path")

    def choose_button(self):
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "Choose")
        if button is None or not nav.has_state(button, pyatspi.STATE_ENABLED):
            return None
        return button

    def burn_button(self):
        name = os.path.basename(FOLDER)
        row = nav.find_where(lambda a: a.getRole() in (pyatspi.ROLE_TREE_ITEM,
                                                       pyatspi.ROLE_TABLE_CELL)
                             and a.name == name)
        if row is None or not nav.main_window_active():
            return None
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "Burn")
        return button if nav.showing(button) else None

    def message_ok(self):
        message = nav.find_where(lambda a: a.getRole() == pyatspi.ROLE_LABEL
                                 and a.name.startswith(NO_RECORDER))
        if not nav.showing(message):
            return None
        button = nav.find(pyatspi.ROLE_PUSH_BUTTON, "OK")
        return button if nav.showing(button) else None

    def describe(self):
        box = nav.find(pyatspi.ROLE_COMBO_BOX, "Recorder:")
        shown = f"the recorder box shows {shown_texts(box)!r}; " if box is not None else ""
        return shown + nav.shown_objects((pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL,
                                          pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_DIALOG,
                                          pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_FRAME))


if __name__ == "__main__":
    sys.exit(nav.run(BurnerCheck(), events=nav.EVENTS + ["object:selection-changed"],
                     limit_seconds=40))
