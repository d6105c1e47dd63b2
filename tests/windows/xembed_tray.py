"""A notification area of the smallest kind for the end-to-end tests: an XEmbed tray host
(freedesktop System Tray protocol) that docks every icon it is asked to, side by side in a panel
at the top left of the screen.

Why not trayer: GTK's socket unmaps an icon's window before it reparents it, and Wine 8 hides the
Win32 window of an embedded icon on that unmap and never shows it again when the socket maps it
back; the icon docks but stays blank and takes no clicks. This host reparents first and maps
after, as the protocol allows, and Wine's icon stays shown.

Usage: xembed_tray.py  (on $DISPLAY; runs until killed)
Prints "ready" once it owns the tray selection, then "docked 0x<window>" and "gone 0x<window>"
as icons come and go.
"""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

REQUEST_DOCK = 0  # _NET_SYSTEM_TRAY_OPCODE
EMBEDDED_NOTIFY = 0  # _XEMBED
PANEL_HEIGHT = 32
BACKGROUND = 0xC0C0C0


def main():
    d = display.Display()
    screen = d.screen()
    root = screen.root
    tray_atom = d.intern_atom(f"_NET_SYSTEM_TRAY_S{d.get_default_screen()}")
    opcode = d.intern_atom("_NET_SYSTEM_TRAY_OPCODE")
    xembed = d.intern_atom("_XEMBED")
    manager = d.intern_atom("MANAGER")

    # The panel: override-redirect, so that the window manager neither moves nor decorates it.
    panel = root.create_window(0, 0, 1, PANEL_HEIGHT, 0, screen.root_depth,
                               X.InputOutput, X.CopyFromParent, background_pixel=BACKGROUND,
                               override_redirect=True,
                               event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
    panel.change_property(d.intern_atom("_NET_SYSTEM_TRAY_ORIENTATION"), Xatom.CARDINAL, 32, [0])
    panel.map()
    panel.set_selection_owner(tray_atom, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(tray_atom) != panel:
        print("another tray owns the selection", flush=True)
        return 1
    # Tells waiting icons that a tray is there.
    root.send_event(event.ClientMessage(window=root, client_type=manager,
                                        data=(32, [X.CurrentTime, tray_atom, panel.id, 0, 0])),
                    event_mask=X.StructureNotifyMask)
    d.flush()
    print("ready", flush=True)

    icons = []  # windows docked, left to right

    def lay_out():
        x = 0
        for icon in icons:
            geometry = icon.get_geometry()
            icon.configure(x=x, y=max(0, (PANEL_HEIGHT - geometry.height) // 2))
            x += geometry.width
        panel.configure(width=max(1, x))
        d.flush()

    while True:
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == opcode:
            if e.data[1][1] != REQUEST_DOCK:
                continue
            icon = d.create_resource_object("window", e.data[1][2])
            icon.change_attributes(event_mask=X.StructureNotifyMask)
            icon.reparent(panel, 0, 0)
            icon.map()
            icon.send_event(event.ClientMessage(
                window=icon, client_type=xembed,
                data=(32, [X.CurrentTime, EMBEDDED_NOTIFY, 0, panel.id, 0])))
            icons.append(icon)
            lay_out()
            print(f"docked {icon.id:#x}", flush=True)
        elif e.type in (X.DestroyNotify, X.ReparentNotify, X.UnmapNotify):
            gone = e.window
            if e.type == X.ReparentNotify and e.parent == panel:
                continue
            if e.type == X.UnmapNotify:
                continue  # an icon may hide for a moment; it goes only when destroyed or taken
            for icon in list(icons):
                if icon.id == gone.id:
                    icons.remove(icon)
                    print(f"gone {icon.id:#x}", flush=True)
            lay_out()


if __name__ == "__main__":
    sys.exit(main())
