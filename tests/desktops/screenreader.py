#!/usr/bin/python3
"""A screen reader's view of one running program, through the AT-SPI bus.

Run inside a session bus of the caller's own, on an X display of its own:
starts the accessibility bus, then the program, waits for its window on the
bus, and writes what a reader meets there as one JSON document to the file
given with --report:

- "tree": every object under the program's window (role, name, description,
  actions, states), each with the path of child indexes that leads to it;
- "tables": for each table, its rows, columns, column headers and cells;
- "presses": for each name given with --press, how long the object's first
  action took to return, and whether a dialog opened after it (it is closed
  again through its own cancel button);
- "focusAfter": for each name given with --focus-after, the object that has
  the focus once its first action has run;
- "unrelatedLabels": the labels a reader speaks with a dialog as if they
  described it: showing, with text, and in no relation to anything;
- "walks": for each table named with --walk, the name and description of
  each cell announced as focused while the keyboard comes into the table
  and presses Down, then Right;
- "handOff" (with --hand-off): once another window has taken the focus, a
  second start of the program: whether the window came back, and which
  object was announced as focused after it did.

Each press and the hand-off also say which object was announced as focused
after the window was activated again ("announced"): a reader names the
control it lands on from that announcement.

Everything it starts ends with it.
"""

import argparse
import ctypes
import json
import os
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Bounds of every wait, in seconds.
START_TIMEOUT = 20.0
DIALOG_TIMEOUT = 10.0
# How long a reader waits to be told where the focus is, once a window is back.
ANNOUNCE_TIMEOUT = 3.0


# The events heard on the bus, in order: (kind, role, name, detail1,
# description).
EVENTS = []


def pump():
    """Delivers the events the bus has sent meanwhile."""
    context = gi.repository.GLib.MainContext.default()
    while context.iteration(False):
        pass


def path_name(node):
    """The object's name after those of the groups around it, joined as the
    program's own texts join them ("全体＞背景"): how a reader that has
    come into the groups has heard it."""
    parts = [node.get_name()]
    parent = node.get_parent()
    while parent is not None and role(parent) in ("panel", "grouping"):
        if parent.get_name():
            parts.insert(0, parent.get_name())
        parent = parent.get_parent()
    return "＞".join(parts)


def heard(event):
    source = event.source
    EVENTS.append((event.type, alive(lambda: role(source), ""), alive(lambda: path_name(source), ""),
                   event.detail1, alive(source.get_description, "")))


def listen():
    listener = Atspi.EventListener.new(heard)
    for kind in ("window:activate", "window:deactivate", "object:state-changed:focused"):
        listener.register(kind)
    return listener


def announced_after(start, window_name):
    """The object announced as focused after the window was activated again,
    among the events from index start on; None when none was."""
    activated = None
    for index in range(start, len(EVENTS)):
        kind, _, name, _, _ = EVENTS[index]
        if kind == "window:activate" and name == window_name:
            activated = index
    if activated is None:
        return None
    for kind, _, name, detail, _ in EVENTS[activated + 1:]:
        if kind.startswith("object:state-changed:focused") and detail == 1:
            return name
    return None


def wait_for(condition, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        result = condition()
        if result:
            return result
        time.sleep(step)
    pump()
    return condition()


def role(node):
    return node.get_role_name()


def alive(call, default=None):
    """What call gives, or default when the object it asks has gone
    meanwhile (a dialog closing while it is looked at)."""
    try:
        return call()
    except gi.repository.GLib.Error:
        return default


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except gi.repository.GLib.Error:
        return []


def actions(node):
    action = node.get_action_iface()
    if not action:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def states(node):
    state = node.get_state_set()
    return sorted(Atspi.StateType(s).value_nick for s in state.get_states())


def walk(node, path, out):
    out.append(
        {
            "path": path,
            "role": role(node),
            "name": node.get_name(),
            "pathName": path_name(node),
            "description": node.get_description(),
            "actions": actions(node),
            "states": states(node),
            "relations": relations(node),
        }
    )
    for index, child in enumerate(children(node)):
        if child is not None:
            walk(child, path + [index], out)


def nodes(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from nodes(child)


def find(root, name, roles=None):
    for node in nodes(root):
        if alive(lambda: name in (node.get_name(), path_name(node)) and (roles is None or role(node) in roles),
                 False):
            return node
    return None


def table_of(node):
    table = node.get_table_iface()
    rows, columns = table.get_n_rows(), table.get_n_columns()
    headers = []
    for column in range(columns):
        header = table.get_column_header(column)
        headers.append(header.get_name() if header else None)
    cells = []
    for row in range(rows):
        cells.append([])
        for column in range(columns):
            cell = table.get_accessible_at(row, column)
            cells[-1].append(
                {"name": cell.get_name(), "description": cell.get_description(), "role": role(cell),
                 "states": states(cell)}
                if cell
                else None
            )
    return {
        "name": node.get_name(),
        "rows": rows,
        "columns": columns,
        "headers": headers,
        "columnDescriptions": [table.get_column_description(c) for c in range(columns)],
        "cells": cells,
    }


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
            return app
    return None


def dialogs(app):
    return [w for w in children(app) if w is not None and alive(lambda: role(w) == "dialog"
            and w.get_child_count() > 0 and "showing" in states(w), False)]


def press(app, window, name, cancel_names):
    node = find(window, name)
    if node is None:
        return {"found": False}
    before = len(dialogs(app))
    # A reader's user lands on the control before pressing it, and comes
    # back to it when the dialog closes.
    alive(lambda: node.get_component_iface().grab_focus())
    wait_for(lambda: "focused" in alive(lambda: states(node), []), DIALOG_TIMEOUT)
    started = time.monotonic()
    node.get_action_iface().do_action(0)
    elapsed = time.monotonic() - started
    result = {"found": True, "seconds": elapsed, "dialog": False}
    opened = wait_for(lambda: [d for d in dialogs(app) if alive(d.get_name) != window.get_name()]
                      if len(dialogs(app)) > before else None, DIALOG_TIMEOUT)
    if opened:
        dialog = opened[0]
        result["dialog"] = True
        result["dialogName"] = dialog.get_name()
        cancel = None
        for candidate in cancel_names:
            cancel = find(dialog, candidate, {"push button"})
            if cancel:
                break
        if cancel:
            start = len(EVENTS)
            cancel.get_action_iface().do_action(0)
            result["closed"] = bool(wait_for(lambda: len(dialogs(app)) <= before, DIALOG_TIMEOUT))
            result["announced"] = wait_for(lambda: announced_after(start, window.get_name()), ANNOUNCE_TIMEOUT)
            result["events"] = EVENTS[start:]
        else:
            result["closed"] = False
    return result


def unrelated_labels(root):
    """The labels that describe nothing else: a reader reads them out with
    the dialog they stand in, as its description."""
    labels = []
    for node in nodes(root):
        if alive(lambda: role(node) in ("label", "static") and node.get_name().strip()
                 and "showing" in states(node) and not node.get_relation_set(), False):
            labels.append(node.get_name())
    return labels


def relations(node):
    out = []
    for relation in alive(node.get_relation_set, []) or []:
        targets = [relation.get_target(i) for i in range(relation.get_n_targets())]
        out.append([relation.get_relation_type().value_nick] + [alive(t.get_name, "") for t in targets if t])
    return out


def other_window():
    """Maps a window of another client on the display: the window manager
    gives it the focus, and the program's window is left inactive."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0)
    x11.XMapWindow(display, window)
    x11.XFlush(display)
    return x11, display


def hand_off(window, command, environment):
    """A second start of the program while another window has the focus."""
    x11, display = other_window()
    name = window.get_name()
    deactivated = wait_for(lambda: "active" not in alive(lambda: states(window), ["active"]), DIALOG_TIMEOUT)
    start = len(EVENTS)
    second = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            timeout=START_TIMEOUT)
    result = {"deactivated": bool(deactivated), "secondExit": second.returncode}
    result["activated"] = bool(wait_for(lambda: "active" in alive(lambda: states(window), []), DIALOG_TIMEOUT))
    result["announced"] = wait_for(lambda: announced_after(start, name), ANNOUNCE_TIMEOUT)
    result["events"] = EVENTS[start:]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay(display)
    return result


# Keys as X key symbols.
DOWN, RIGHT = 0xFF54, 0xFF53


def focused_cells(start):
    return [[name, description] for kind, kind_role, name, detail, description in EVENTS[start:]
            if kind.startswith("object:state-changed:focused") and detail == 1 and kind_role == "table cell"]


def walk_table(window, name):
    """Gives the table the focus, then presses Down and Right, as a
    reader's user does: what the reader is told of each cell."""
    table = find(window, name, {"table"})
    if table is None:
        return None
    start = len(EVENTS)
    alive(lambda: table.get_component_iface().grab_focus())
    wait_for(lambda: focused_cells(start), DIALOG_TIMEOUT)
    for count, key in enumerate((DOWN, RIGHT), 2):
        Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
        wait_for(lambda: len(focused_cells(start)) >= count, DIALOG_TIMEOUT)
    return focused_cells(start)


def focused(root):
    for node in nodes(root):
        if "focused" in alive(lambda: states(node), []):
            return alive(lambda: path_name(node))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", default="/usr/libexec/at-spi-bus-launcher")
    parser.add_argument("--press", action="append", default=[])
    parser.add_argument("--focus-after", action="append", default=[])
    parser.add_argument("--cancel", action="append", default=["キャンセル", "Cancel"])
    parser.add_argument("--report", required=True)
    parser.add_argument("--hand-off", action="store_true")
    parser.add_argument("--walk", action="append", default=[])
    parser.add_argument("program", nargs="+")
    arguments = parser.parse_args()

    started = []
    try:
        started.append(subprocess.Popen([arguments.launcher, "--launch-immediately"],
                                         stdout=subprocess.DEVNULL))
        # The accessibility bus is up once its launcher holds its name on the
        # session bus. Asked without starting anything: a call to the name
        # itself would have the session bus start a second launcher.
        if not wait_for(lambda: b"true" in subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"], capture_output=True).stdout,
                START_TIMEOUT):
            raise SystemExit("the accessibility bus did not start")
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        listener = listen()
        program = subprocess.Popen(arguments.program, env=environment, stdout=subprocess.DEVNULL)
        started.append(program)
        setup = time.monotonic()
        app = wait_for(lambda: application(program.pid), START_TIMEOUT, 0.1)
        if app is None:
            raise SystemExit("the program did not appear on the accessibility bus")
        window = wait_for(lambda: next((w for w in children(app)
                                        if w is not None and w.get_child_count() > 0), None), START_TIMEOUT)
        if window is None:
            raise SystemExit("the program's window did not appear on the accessibility bus")
        report = {"setupSeconds": time.monotonic() - setup, "application": app.get_name(),
                  "window": {"role": role(window), "name": window.get_name(),
                             "description": window.get_description()}}
        tree = []
        walk(window, [], tree)
        report["tree"] = tree
        report["tables"] = [table_of(n) for n in nodes(window) if n.get_table_iface() is not None]
        report["presses"] = {name: press(app, window, name, arguments.cancel) for name in arguments.press}
        report["focusAfter"] = {}
        for name in arguments.focus_after:
            node = find(window, name)
            if node is None:
                report["focusAfter"][name] = None
                continue
            node.get_action_iface().do_action(0)
            report["focusAfter"][name] = wait_for(
                lambda: (lambda f: f if f and f != name else None)(focused(window)), 2.0)
        report["unrelatedLabels"] = unrelated_labels(window)
        if arguments.hand_off:
            report["handOff"] = hand_off(window, arguments.program, environment)
        report["walks"] = {name: walk_table(window, name) for name in arguments.walk}
        del listener
        # To a file: what the buses start in turn may write to this
        # program's output too.
        with open(arguments.report, "w", encoding="utf-8") as out:
            json.dump(report, out, ensure_ascii=False)
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    main()
