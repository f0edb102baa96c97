#!/usr/bin/env python3
"""Builds the game's SVG pictures from the modules in tools/art/.

Each module in tools/art/ (other than common.py) exposes art() -> {path: svg text}, the
path relative to the repository root (for example "assets/carton-seul.svg"). A module may
also expose bitmaps() -> {path of a .png: (svg text, width, height)} for the pictures the
game reads only as PNG (masks, marks); they are drawn by the game's own rasteriser, the
svg-png tool named by --svg-png (a size of 0 x 0 is the picture's own size).

The output is written under --out (the repository root by default); --check compares
instead of writing and exits 1 when a file differs or is missing; --compare DIR makes
everything afresh in a temporary folder and compares it with DIR in the same way.
"""
import argparse
import importlib
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def collect():
    sys.path.insert(0, str(HERE / "art"))
    pictures = {}
    bitmaps = {}
    for module_path in sorted((HERE / "art").glob("*.py")):
        if module_path.stem == "common":
            continue
        module = importlib.import_module(module_path.stem)
        made = list(module.art().items()) if hasattr(module, "art") else []
        if hasattr(module, "bitmaps"):
            made += list(module.bitmaps().items())
        for path, value in made:
            if path in pictures or path in bitmaps:
                raise SystemExit(f"make_art: {path} made by two modules")
            if isinstance(value, str):
                pictures[path] = value
            else:
                bitmaps[path] = value
    return pictures, bitmaps


def same_bitmap(tool, svg_file, png_file, width, height):
    """Whether png_file holds exactly the pixels the tool draws from svg_file."""
    if not png_file.is_file():
        return False
    size = [str(width), str(height)] if width and height else []
    run = subprocess.run([tool, "--same", str(svg_file), str(png_file)] + size,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return run.returncode == 0


def draw_bitmap(tool, svg_file, png_file, width, height):
    size = [str(width), str(height)] if width and height else []
    png_file.parent.mkdir(parents=True, exist_ok=True)
    return subprocess.run([tool, str(svg_file), str(png_file)] + size, check=False).returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(ROOT), help="folder the paths are relative to")
    parser.add_argument("--check", action="store_true", help="compare with --out, write nothing")
    parser.add_argument("--compare", metavar="DIR",
                        help="make everything in a temporary folder and compare it with DIR")
    parser.add_argument("--svg-png", metavar="TOOL", help="the svg-png tool, for PNG pictures")
    args = parser.parse_args()
    pictures, bitmaps = collect()
    if bitmaps and not args.svg_png:
        if args.check or args.compare:
            print("make_art: PNG pictures need --svg-png", file=sys.stderr)
            return 1
        print(f"make_art: {len(bitmaps)} PNG pictures left as they are (no --svg-png)",
              file=sys.stderr)
    with tempfile.TemporaryDirectory(prefix="kv-art-") as scratch:
        scratch = pathlib.Path(scratch)
        if args.compare:
            made = scratch / "made"
            for path, text in pictures.items():
                target = made / path
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_text(text, encoding="utf-8")
            out, check = pathlib.Path(args.compare), True
        else:
            made, out, check = None, pathlib.Path(args.out), args.check
        differing = []
        for path, text in sorted(pictures.items()):
            target = out / path
            fresh = text if made is None else (made / path).read_text(encoding="utf-8")
            if not target.is_file() or target.read_text(encoding="utf-8") != fresh:
                if check:
                    differing.append(path)
                    continue
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_text(fresh, encoding="utf-8")
        if args.svg_png:
            for n, (path, (text, width, height)) in enumerate(sorted(bitmaps.items())):
                source = scratch / f"bitmap-{n}.svg"
                source.write_text(text, encoding="utf-8")
                target = out / path
                if check:
                    if made is not None:
                        # Drawn afresh too, so a tool that cannot draw it fails here.
                        if not draw_bitmap(args.svg_png, source, made / path, width, height):
                            differing.append(path)
                            continue
                    if not same_bitmap(args.svg_png, source, target, width, height):
                        differing.append(path)
                elif not same_bitmap(args.svg_png, source, target, width, height):
                    if not draw_bitmap(args.svg_png, source, target, width, height):
                        differing.append(path)
    if differing:
        for path in differing:
            print(f"make_art: {path} differs from its generator", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
