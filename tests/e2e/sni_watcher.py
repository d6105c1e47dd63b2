"""A small StatusNotifierWatcher that is also the only StatusNotifierHost, on the session bus of
the test's desktop: it keeps the list of registered items (dropping an item whose bus name goes
away, as real watchers do) and prints each change as a JSON line, flushed, for the test to read.

Usage: sni_watcher.py   (DBUS_SESSION_BUS_ADDRESS names the bus)
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
INTERFACE = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self):
        self.items = {}  # "bus-name/path" -> bus name of its owner
        self.connection = None

    def report(self, event, item):
        print(json.dumps({"event": event, "item": item, "items": sorted(self.items)}), flush=True)

    def emit(self, signal, item):
        self.connection.emit_signal(None, PATH, NAME, signal, GLib.Variant("(s)", (item,)))

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            # An item names its bus name (and the usual path), or only its object path.
            if service.startswith("/"):
                item, owner = sender + service, sender
            else:
                item, owner = service + "/StatusNotifierItem", service
            self.items[item] = owner
            self.report("registered", item)
            self.emit("StatusNotifierItemRegistered", item)
        invocation.return_value(None)

    def on_get(self, connection, sender, path, interface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", sorted(self.items))
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def on_name_owner_changed(self, connection, sender, path, interface, signal, params):
        name, old, new = params.unpack()
        if new:
            return
        for item, owner in list(self.items.items()):
            if owner in (name, old):
                del self.items[item]
                self.report("unregistered", item)
                self.emit("StatusNotifierItemUnregistered", item)

    def on_bus(self, connection, name):
        self.connection = connection
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object(PATH, info, self.on_call, self.on_get, None)
        connection.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus",
                                    "NameOwnerChanged", "/org/freedesktop/DBus", None,
                                    Gio.DBusSignalFlags.NONE, self.on_name_owner_changed)

    def on_name(self, connection, name):
        self.report("ready", None)


def main():
    watcher = Watcher()
    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, watcher.on_bus,
                     watcher.on_name, lambda *args: sys.exit("lost the watcher's name"))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
