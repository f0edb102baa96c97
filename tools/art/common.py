"""Shared parts of every generated picture: the palette, numbers and the SVG wrapper."""

INK = "#3B2A1E"
PANEL = "#FFF3DF"
PANEL2 = "#F3DDB8"
LINE = "#E0C49A"
KRAFT = "#D9A86C"
CHEESE = "#F2C14E"
CHEESE_EDGE = "#B8862A"
GOLD = "#F6B92B"
GREEN = "#3CB371"
HEART = "#E5484D"
MUTED = "#7A604B"
BG = "#1E1712"
BOARD_BG = "#141416"
BOARD_LINE = "#3F3F46"
BLUE = "#3B5BDB"
BLUE_LIGHT = "#8FA3F0"
RED = "#D64545"
RED_LIGHT = "#F09A9A"
CHEESE_HOLE = "#C9961E"


def num(value):
    """A coordinate written short and the same on every machine."""
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def shade(color, amount):
    """The colour darkened (amount > 0) or lightened (amount < 0) by a fraction."""
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    if amount >= 0:
        r, g, b = (round(c * (1 - amount)) for c in (r, g, b))
    else:
        r, g, b = (round(c + (255 - c) * -amount) for c in (r, g, b))
    return f"#{r:02X}{g:02X}{b:02X}"


def mix(color, other, amount):
    """The colour moved toward another by a fraction (0 keeps it, 1 gives the other)."""
    a = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    r, g, bl = (round(x + (y - x) * amount) for x, y in zip(a, b))
    return f"#{r:02X}{g:02X}{bl:02X}"


def outline_width(width, height):
    """About 1/40 of the picture's larger side."""
    return max(width, height) / 40.0


def svg(width, height, body):
    """A whole SVG document of the given size; body is a list of element strings."""
    w, h = num(width), num(height)
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n')
    return head + "".join(f"  {element}\n" for element in body) + "</svg>\n"
