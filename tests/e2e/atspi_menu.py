"""Prints, as JSON, the items of the next popup menu that an application opens, as the
accessibility bus shows them (see atspi_dump.describe). Prints "ready" once it listens.

Qt leaves popup menus out of an application's accessible children: a screen reader meets them
through the focus moving onto an item. So does this script: it waits for a menu item to take the
focus (the test moves it there with a key) and reads that item's menu. Exits 1 after the timeout.
Usage: atspi_menu.py TIMEOUT-SECONDS
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_dump import describe  # noqa: E402


def main():
    timeout = float(sys.argv[1])
    loop = GLib.MainLoop()
    found = []

    def on_focus(event):
        source = event.source
        if found or event.detail1 != 1 or source is None or source.get_role_name() != "menu item":
            return
        menu = source.get_parent()
        found.extend(describe(menu.get_child_at_index(i))
                     for i in range(menu.get_child_count()))
        loop.quit()

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    GLib.timeout_add(int(timeout * 1000), loop.quit)
    print("ready", flush=True)
    loop.run()
    listener.deregister("object:state-changed:focused")
    if not found:
        print("no menu item took the focus", file=sys.stderr)
        return 1
    print(json.dumps(found, ensure_ascii=False), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
