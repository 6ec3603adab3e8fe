#!/usr/bin/python3
"""Drives the real program through AT-SPI, as a screen reader or another assistive tool does.

  atspi_test.py PROGRAM

Run inside a D-Bus session with an X server (atspi_test.sh sets both up). Checks that:
- the outcome of a load and of a run reaches a screen reader once, as an object of the
  notification role coming into view with the outcome as its name (what Orca speaks), and
  never during the run's statistics ticks;
- the Toggle action on Allow Shorter Words reaches the engine (Potential Words follows it).
Exit status 0 passed, 1 failed, 77 skipped (no AT-SPI bindings).
"""
import os
import subprocess
import sys
import tempfile
import time
import warnings

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    print(f"AT-SPI bindings are not installed: {error}", file=sys.stderr)
    sys.exit(77)

# The bindings flag their interface calls as deprecated in favour of ones they do not have yet.
warnings.filterwarnings("ignore", category=DeprecationWarning)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", file=sys.stderr)
    return condition


events = []


def on_event(event):
    try:
        role = event.source.get_role_name()
        name = event.source.get_name()
    except GLib.Error:
        role, name = "?", "?"
    events.append((event.type, event.detail1, role, name))


def pump(seconds, until=None):
    """Lets AT-SPI events in for up to seconds, or until until() holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if until and until():
            return True
        time.sleep(0.01)
    return bool(until and until())


def announcements(since=0):
    """The messages shown to a screen reader from index since of the events on."""
    return [name for (kind, detail, role, name) in events[since:]
            if kind == "object:state-changed:showing" and detail == 1 and role == "notification"]


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_name() == name:
            return app
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(app, role, name=None, prefix=None):
    for node in descendants(app):
        if node.get_role_name() != role:
            continue
        label = node.get_name()
        if (name is not None and label == name) or (prefix is not None and label.startswith(prefix)):
            return node
    return None


def do_action(node, action):
    names = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    if not check(action in names, f"{node.get_name()} offers no {action} action (it offers {names})"):
        return
    Atspi.Action.do_action(node, names.index(action))


def main():
    program = sys.argv[1]
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")
    listener.register("object:property-change:accessible-name")

    with tempfile.TemporaryDirectory() as folder:
        words = os.path.join(folder, "words")
        # 1,234 words, "tea" among them.
        with open(words, "w") as f:
            f.write("ate\neat\ntea\n")
            for i in range(1231):
                f.write("w" + "".join(chr(97 + int(d)) for d in str(i)) + "\n")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="en_US.UTF-8", LC_ALL="",
                   LANGUAGE="")
        process = subprocess.Popen([program, words], env=env)
        try:
            app = None
            if not pump(20, lambda: find_app("quilbex") is not None):
                check(False, "the program never appeared on the accessibility bus")
                return
            app = find_app("quilbex")
            pump(20, lambda: "Dictionary loaded: 1,234 words" in announcements())
            check(announcements() == ["Dictionary loaded: 1,234 words"],
                  f"the load was announced as {announcements()}")

            box = find(app, "check box", name="Allow Shorter Words")
            potential = find(app, "label", prefix="Potential Words: ")  # the value, not its name
            field = find(app, "text", name="Anagram Input")
            button = find(app, "push button", name="Find Anagrams")
            if not check(box and potential and field and button, "controls not found on the accessibility bus"):
                return

            # Toggle, as an assistive tool ticks a box: the potential count must follow it.
            Atspi.EditableText.set_text_contents(field, "tea")
            check(pump(5, lambda: potential.get_name() == "Potential Words: 6"),
                  f"typing gave {potential.get_name()}")
            do_action(box, "Toggle")
            check(pump(5, lambda: potential.get_name() == "Potential Words: 15"),
                  f"Toggle on Allow Shorter Words gave {potential.get_name()}")
            do_action(box, "Toggle")
            check(pump(5, lambda: potential.get_name() == "Potential Words: 6"),
                  f"Toggle back gave {potential.get_name()}")

            # A run: its outcome is announced once, at its end.
            since = len(events)
            do_action(button, "Press")
            pump(10, lambda: announcements(since))
            pump(1)
            check(announcements(since) == ["6 words found"], f"the run of tea was announced as {announcements(since)}")

            # A run long enough for many statistics ticks still says its outcome once.
            Atspi.EditableText.set_text_contents(field, "abcdefgh")
            pump(5, lambda: potential.get_name() == "Potential Words: 40320")
            since = len(events)
            do_action(button, "Press")
            pump(30, lambda: announcements(since))
            pump(1.5)
            check(announcements(since) == ["40,320 words found"],
                  f"the run of abcdefgh was announced as {announcements(since)}")
        finally:
            process.terminate()
            process.wait(10)
    listener.deregister("object:state-changed:showing")
    listener.deregister("object:property-change:accessible-name")


main()
if failures:
    sys.exit(1)
print("PASS")
