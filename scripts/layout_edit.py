"""Helpers the layout scripts share: the roster, find-or-add nodes and components in a shipped screen layout,
bindings, and reading and writing a layout file in place.

The layout scripts run in this order, each after the ones whose nodes it fills in: layout-collection-settings.py,
layout-photo.py, layout-scan.py, layout-content.py, layout-screen-flow.py, layout-screen-space.py (what each
writes: docs/architecture.md, "The shipped layouts and their scripts")."""

import json
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parent.parent / "content"
SCREENS = CONTENT / "screens"


def cast():
    """The roster: the fourteen characters in character-index order, each a dict with token, fragment,
    displayName, cards and tattoos (content/cast.json, the one roster the code and the tests read too)."""
    return json.loads((CONTENT / "cast.json").read_text(encoding="utf-8"))["characters"]


def root(layout, name, first=False, **values):
    """The root node called `name`, added (at the start with `first`, else at the end) when missing;
    `values` replace its own."""
    for n in layout["nodes"]:
        if n["name"] == name:
            n.update(values)
            return n
    n = {"name": name, **values}
    layout["nodes"].insert(0, n) if first else layout["nodes"].append(n)
    return n


def find_root(layout, name):
    """The root node called `name`, or None."""
    return next((n for n in layout["nodes"] if n["name"] == name), None)


def child(node, name, active=None, **values):
    """The child called `name`, added at the end when missing; `values` (position, tag, ...) replace its own."""
    children = node.setdefault("children", [])
    for c in children:
        if c["name"] == name:
            break
    else:
        c = {"name": name}
        children.append(c)
    if active is not None:
        c["active"] = active
    c.update(values)
    return c


def component(node, type_name, **fields):
    """The node's component of that type, added when missing; `fields` replace its values."""
    components = node.setdefault("components", [])
    for c in components:
        if c["type"] == type_name:
            break
    else:
        c = {"type": type_name}
        components.append(c)
    c.update(fields)
    return c


def call(target, comp, op, *args):
    """A binding of an event to an operation with literal arguments."""
    binding = {"target": target, "component": comp, "op": op}
    if args:
        binding["args"] = list(args)
    return binding


def edit(screen, change):
    """Reads a shipped screen's layout, lets `change` edit it, and writes it back."""
    path = SCREENS / f"{screen}.json"
    layout = json.loads(path.read_text(encoding="utf-8"))
    change(layout)
    path.write_text(json.dumps(layout, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
