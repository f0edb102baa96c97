#!/usr/bin/env python3
"""Builds the game's SVG pictures from the modules in tools/art/.

Each module in tools/art/ (other than common.py) exposes art() -> {path: svg text}, the
path relative to the repository root (for example "assets/carton-seul.svg"). The output
is written under --out (the repository root by default); --check compares instead of
writing and exits 1 when a file differs or is missing.
"""
import argparse
import importlib
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def collect():
    sys.path.insert(0, str(HERE / "art"))
    pictures = {}
    for module_path in sorted((HERE / "art").glob("*.py")):
        if module_path.stem == "common":
            continue
        module = importlib.import_module(module_path.stem)
        for path, text in module.art().items():
            if path in pictures:
                raise SystemExit(f"make_art: {path} made by two modules")
            pictures[path] = text
    return pictures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(ROOT), help="folder the paths are relative to")
    parser.add_argument("--check", action="store_true", help="compare with --out, write nothing")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    differing = []
    for path, text in sorted(collect().items()):
        target = out / path
        if args.check:
            if not target.is_file() or target.read_text(encoding="utf-8") != text:
                differing.append(path)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.is_file() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")
    if differing:
        for path in differing:
            print(f"make_art: {path} differs from its generator", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
