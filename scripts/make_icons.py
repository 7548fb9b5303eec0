#!/usr/bin/env python3
"""Draws the plug-in's icons into resources/icons/lumoria2/<number>.png.

The drawings live in scripts/icons/, one file per subsystem, on the primitives
of scripts/icons/draw.py; a number drawn twice stops the run. Run this script
again after changing a drawing.
"""
import glob
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "icons", "lumoria2")

sys.dont_write_bytecode = True  # no __pycache__ in the tree
sys.path.insert(0, os.path.join(HERE, "icons"))
import draw  # noqa: E402


def main():
    for path in sorted(glob.glob(os.path.join(HERE, "icons", "*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        if name != "draw":
            importlib.import_module(name)
    os.makedirs(OUT, exist_ok=True)
    for number, drawing in sorted(draw.ICONS.items()):
        icon = draw.Icon()
        drawing(icon)
        with open(os.path.join(OUT, f"{number}.png"), "wb") as f:
            f.write(icon.png())


if __name__ == "__main__":
    main()
