"""Drawing vocabulary shared by the flat worker and the adversary portraits.

Every helper returns SVG element strings (or lists of them) drawn in ink outlines with
round caps and joins. Limbs are two strokes, ink then colour, so a bent arm reads as one
rounded tube at any size. Nothing here touches the file system.
"""
import math

from common import INK, num, shade

SKIN = "#F3CFA6"
HAIR = "#6B4428"
WHITE = "#FFFFFF"
BLUSH = "#E5484D"
TAPE = "#F2C24F"
TEAMS = {"bleu": "#3B5BDB", "rouge": "#D64545"}


def art():
    """Helpers only: this module makes no picture."""
    return {}


def pts(points):
    return " ".join(f"{num(x)} {num(y)}" for x, y in points)


def path(d, fill="none", width=None, stroke=INK, extra=""):
    attrs = f'd="{d}" fill="{fill}"'
    if stroke != INK:
        attrs += f' stroke="{stroke}"'
    if width is not None:
        attrs += f' stroke-width="{num(width)}"'
    return f"<path {attrs}{extra}/>"


def poly(points, fill="none", width=None, closed=True, stroke=INK, extra=""):
    d = "M" + pts(points[:1]) + " L" + pts(points[1:]) + (" Z" if closed else "")
    return path(d, fill, width, stroke, extra)


def circle(cx, cy, r, fill, width=None, stroke=INK, extra=""):
    attrs = f'cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fill="{fill}"'
    if stroke != INK:
        attrs += f' stroke="{stroke}"'
    if width is not None:
        attrs += f' stroke-width="{num(width)}"'
    return f"<circle {attrs}{extra}/>"


def ellipse(cx, cy, rx, ry, fill, width=None, stroke=INK, extra=""):
    attrs = f'cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" fill="{fill}"'
    if stroke != INK:
        attrs += f' stroke="{stroke}"'
    if width is not None:
        attrs += f' stroke-width="{num(width)}"'
    return f"<ellipse {attrs}{extra}/>"


def rect(x, y, w, h, fill, r=0, width=None, stroke=INK, extra=""):
    attrs = f'x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" fill="{fill}"'
    if r:
        attrs += f' rx="{num(r)}"'
    if stroke != INK:
        attrs += f' stroke="{stroke}"'
    if width is not None:
        attrs += f' stroke-width="{num(width)}"'
    return f"<rect {attrs}{extra}/>"


def flat(element):
    """The element without its outline (for shades and highlights)."""
    return element.replace("/>", ' stroke="none"/>', 1) if 'stroke="' not in element else element


def soft(fill, opacity):
    return f' fill-opacity="{num(opacity)}"' if opacity < 1 else ""


def group(elements, outline, transform=""):
    """Elements in an ink-outlined group of the given width."""
    t = f' transform="{transform}"' if transform else ""
    head = (f'<g stroke="{INK}" stroke-width="{num(outline)}" stroke-linecap="round" '
            f'stroke-linejoin="round"{t}>')
    inner = [e for item in elements for e in (item if isinstance(item, list) else [item])]
    return head + "".join(inner) + "</g>"


def sub(elements, transform):
    """A plain group moved by transform, inheriting the outline."""
    inner = [e for item in elements for e in (item if isinstance(item, list) else [item])]
    return f'<g transform="{transform}">' + "".join(inner) + "</g>"


def limb(points, width, color, outline):
    """A rounded tube through the points: an ink stroke, then the colour inside it."""
    d = "M" + pts(points[:1]) + " L" + pts(points[1:])
    return [
        path(d, "none", width + 2 * outline),
        path(d, "none", width, stroke=color),
    ]


def curve_limb(start, ctrl, end, width, color, outline):
    d = f"M{pts([start])} Q{pts([ctrl, end])}"
    return [path(d, "none", width + 2 * outline), path(d, "none", width, stroke=color)]


def hand(cx, cy, r, outline, color=SKIN, thumb=None):
    """A round mitten hand; thumb is an angle (radians, 0 = right, y down) or None."""
    out = []
    if thumb is not None:
        tx, ty = cx + math.cos(thumb) * r * 0.95, cy + math.sin(thumb) * r * 0.95
        out.append(ellipse(tx, ty, r * 0.42, r * 0.42, color, outline))
    out.append(circle(cx, cy, r, color, outline))
    return out


def eye(cx, cy, r, look=(0.0, 0.0), mood="open", outline=4.0):
    """A dark pupil with its glint, or a closed arc for happy/asleep moods."""
    if mood == "happy":
        d = f"M{pts([(cx - r, cy + r * 0.2)])} Q{pts([(cx, cy - r * 1.3), (cx + r, cy + r * 0.2)])}"
        return [path(d, "none", outline * 0.9)]
    if mood == "shut":
        d = f"M{pts([(cx - r, cy)])} Q{pts([(cx, cy + r * 0.9), (cx + r, cy)])}"
        return [path(d, "none", outline * 0.9)]
    px, py = cx + look[0] * r * 0.25, cy + look[1] * r * 0.25
    return [
        ellipse(px, py, r * 0.8, r, INK, 0),
        circle(px - r * 0.28, py - r * 0.38, r * 0.3, WHITE, 0),
    ]


def eye_white(cx, cy, r, look=(0.0, 0.0), outline=4.0, pupil=0.55, lid=0.0):
    """A white eyeball with a pupil; lid > 0 draws a heavy upper lid over that share."""
    out = [circle(cx, cy, r, WHITE, outline * 0.8)]
    pr = r * pupil
    px, py = cx + look[0] * (r - pr) * 0.8, cy + look[1] * (r - pr) * 0.8
    out += [circle(px, py, pr, INK, 0), circle(px - pr * 0.35, py - pr * 0.4, pr * 0.35, WHITE, 0)]
    if lid > 0:
        y = cy - r + 2 * r * lid
        a = math.acos(max(-1.0, min(1.0, (cy - y) / r)))
        x0, x1 = cx - r * math.sin(a), cx + r * math.sin(a)
        d = (f"M{pts([(x0, y)])} A{num(r)} {num(r)} 0 {1 if lid > 0.5 else 0} 1 "
             f"{pts([(x1, y)])} Z")
        out.append(path(d, "#E9D9C8", outline * 0.8))
    return out


def smile(cx, cy, w, depth, outline):
    d = f"M{pts([(cx - w / 2, cy)])} Q{pts([(cx, cy + depth), (cx + w / 2, cy)])}"
    return path(d, "none", outline * 0.8)


def open_mouth(cx, cy, w, h, outline, tongue=True):
    d = (f"M{pts([(cx - w / 2, cy)])} Q{pts([(cx, cy + 0.1 * h), (cx + w / 2, cy)])} "
         f"Q{pts([(cx + w * 0.45, cy + h), (cx, cy + h)])} "
         f"Q{pts([(cx - w * 0.45, cy + h), (cx - w / 2, cy)])} Z")
    out = [path(d, "#8A3324", outline * 0.8)]
    if tongue:
        out.append(ellipse(cx + w * 0.08, cy + h * 0.72, w * 0.22, h * 0.2, "#E7737A", 0))
    return out


def blush(cx, cy, r):
    return ellipse(cx, cy, r, r * 0.6, BLUSH, 0, extra=' fill-opacity="0.28"')


def brow(x0, y0, x1, y1, outline):
    return path(f"M{pts([(x0, y0)])} L{pts([(x1, y1)])}", "none", outline * 0.9)


def star_points(cx, cy, r, inner=0.42, n=5, turn=-math.pi / 2):
    out = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = turn + math.pi * i / n
        out.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return out


def spark(cx, cy, r, fill, outline):
    """A four-point sparkle."""
    q = r * 0.3
    return poly([(cx, cy - r), (cx + q, cy - q), (cx + r, cy), (cx + q, cy + q), (cx, cy + r),
                 (cx - q, cy + q), (cx - r, cy), (cx - q, cy - q)], fill, outline)


def rounded_box(x, y, w, h, fill, r, outline, shade_amount=0.15):
    """A rounded rectangle with its bottom-right shade and a top-left highlight."""
    out = [rect(x, y, w, h, fill, r, outline)]
    out.append(rect(x + w * 0.08, y + h * 0.78, w * 0.84, h * 0.14, shade(fill, shade_amount), r * 0.5,
                    0))
    out.append(rect(x + w * 0.1, y + h * 0.1, w * 0.3, h * 0.08, shade(fill, -0.25), r * 0.4, 0))
    return out


def arc_points(cx, cy, r, a0, a1, n=16):
    return [(cx + math.cos(a0 + (a1 - a0) * i / n) * r, cy + math.sin(a0 + (a1 - a0) * i / n) * r)
            for i in range(n + 1)]
