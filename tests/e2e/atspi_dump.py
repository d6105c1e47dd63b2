"""Prints, as JSON, every object of an application's windows as the accessibility bus shows them:
name, role, description, text and its colour (text interface), value (value interface), states
and screen extents.

Run in a fresh process for each reading, so that nothing cached from an earlier reading is
reported. Usage: atspi_dump.py APPLICATION-NAME
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = {"checked": Atspi.StateType.CHECKED, "showing": Atspi.StateType.SHOWING,
          "focused": Atspi.StateType.FOCUSED, "visible": Atspi.StateType.VISIBLE}


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def describe(acc):
    item = {"name": acc.get_name(), "role": acc.get_role_name(),
            "description": acc.get_description()}
    text = acc.get_text_iface()
    item["text"] = Atspi.Text.get_text(text, 0, -1) if text is not None else None
    # The text's colour, "r,g,b", as a screen reader gets it.
    item["colour"] = None
    if text is not None:
        attributes, _, _ = Atspi.Text.get_attribute_run(text, 0, False)
        item["colour"] = attributes.get("fg-color")
    value = acc.get_value_iface()
    item["value"] = Atspi.Value.get_current_value(value) if value is not None else None
    states = acc.get_state_set()
    for key, state in STATES.items():
        item[key] = states.contains(state)
    component = acc.get_component_iface()
    if component is not None:
        r = Atspi.Component.get_extents(component, Atspi.CoordType.SCREEN)
        item["extents"] = [r.x, r.y, r.width, r.height]
    return item


def walk(acc, out, depth=0):
    out.append(describe(acc))
    if depth > 12:
        return
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            walk(child, out, depth + 1)


def main():
    app = application(sys.argv[1])
    if app is None:
        print(f"no application named {sys.argv[1]} on the accessibility bus", file=sys.stderr)
        return 1
    objects = []
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None:
            walk(window, objects)
    json.dump(objects, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
