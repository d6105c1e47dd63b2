"""Waits for a popup menu of an application to take the keyboard focus and prints, as one JSON
line, the menu as the accessibility bus shows it: its screen extents and its items' names,
roles, check marks and extents. A popup menu is not among the application's windows on the bus
(Qt leaves popups out), so it is found through the focus event of its first item, once the test
has pressed a key in it.

Prints {"ready": true} once listening. Usage: atspi_menu.py APPLICATION-NAME [TIMEOUT-SECONDS]
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MENU_ROLES = {"popup menu", "menu"}


def describe(menu):
    r = menu.get_extents(Atspi.CoordType.SCREEN)
    items = []
    for i in range(menu.get_child_count()):
        child = menu.get_child_at_index(i)
        if child is not None:
            e = child.get_extents(Atspi.CoordType.SCREEN)
            items.append({"name": child.get_name(), "role": child.get_role_name(),
                          "checked": child.get_state_set().contains(Atspi.StateType.CHECKED),
                          "extents": [e.x, e.y, e.width, e.height]})
    return {"extents": [r.x, r.y, r.width, r.height], "role": menu.get_role_name(),
            "items": items}


def main():
    app_name = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    loop = GLib.MainLoop()

    def on_focus(event):
        source = event.source
        if not event.detail1 or source is None:
            return
        try:
            if source.get_application().get_name() != app_name:
                return
            menu = source if source.get_role_name() in MENU_ROLES else source.get_parent()
            if menu is None or menu.get_role_name() not in MENU_ROLES:
                return
            print(json.dumps(describe(menu), ensure_ascii=False), flush=True)
        except GLib.Error:
            return
        loop.quit()

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    GLib.timeout_add(int(timeout * 1000), loop.quit)
    GLib.idle_add(lambda: print(json.dumps({"ready": True}), flush=True) and False)
    loop.run()
    listener.deregister("object:state-changed:focused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
