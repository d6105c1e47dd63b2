"""Waits for a popup menu of an application to show, and chooses one of its items the way an
assistive technology does: through the item's "Press" action on the accessibility bus. Needs no
keyboard or pointer, so it drives the menu where the test has no input devices (a headless
Wayland compositor).

Prints {"ready": true} once listening, then {"items": [...], "pressed": bool} once the menu
showed. Usage: atspi_press.py APPLICATION-NAME ITEM-NAME [TIMEOUT-SECONDS]
"""

import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MENU_ROLES = {"popup menu", "menu"}
# Debian 12's Atspi has no newer name for get_action_name.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def press(menu, name):
    items = [menu.get_child_at_index(i) for i in range(menu.get_child_count())]
    names = [item.get_name() for item in items if item is not None]
    target = next((item for item in items if item is not None and item.get_name() == name), None)
    pressed = False
    if target is not None:
        for n in range(Atspi.Action.get_n_actions(target)):
            if Atspi.Action.get_action_name(target, n) == "Press":
                pressed = Atspi.Action.do_action(target, n)
                break
    return {"items": names, "pressed": pressed}


def main():
    app_name, item_name = sys.argv[1], sys.argv[2]
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    loop = GLib.MainLoop()
    result = {"items": [], "pressed": False, "timeout": True}

    def on_showing(event):
        nonlocal result
        source = event.source
        if not event.detail1 or source is None:
            return
        try:
            if (source.get_application().get_name() != app_name
                    or source.get_role_name() not in MENU_ROLES):
                return
            result = press(source, item_name)
        except GLib.Error as error:
            result = {"items": [], "pressed": False, "error": str(error)}
        loop.quit()

    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")
    GLib.timeout_add(int(timeout * 1000), loop.quit)
    GLib.idle_add(lambda: print(json.dumps({"ready": True}), flush=True) and False)
    loop.run()
    listener.deregister("object:state-changed:showing")
    print(json.dumps(result, ensure_ascii=False), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
