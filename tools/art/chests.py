"""The six chest pictures: wood, metal and gold chests, closed and open (glowing inside).

Each is 256 x 212 (the chest view's width to height). Closed chests show a domed lid over
the body with two straps and a lock plate; open ones show the lid tipped back, its inner
face, and warm light rising from inside.
"""
from common import (BOARD_LINE, CHEESE, CHEESE_EDGE, GOLD, GREEN, HEART, INK,
                    KRAFT, MUTED, PANEL, PANEL2, mix, num, outline_width, shade, svg)

W, H = 256, 212
OUT = outline_width(W, H)  # 6.4
INNER = OUT * 0.6

# Steel: the board's grey lightened, a touch of cream so it sits with the warm palette.
STEEL = mix(shade(BOARD_LINE, -0.55), PANEL, 0.12)

# Body, straps and plate per kind; "lid" is the lid's front, "inside" the lid's inner face.
KINDS = {
    "bois": {
        "body": shade(KRAFT, 0.2), "lid": shade(KRAFT, 0.07), "strap": MUTED, "rivet": PANEL2,
        "plate": GOLD, "inside": shade(KRAFT, 0.45), "grain": shade(KRAFT, 0.32),
    },
    "metal": {
        "body": STEEL, "lid": mix(STEEL, PANEL, 0.3), "strap": shade(STEEL, 0.38), "rivet": PANEL,
        "plate": GOLD, "inside": shade(STEEL, 0.55), "grain": None,
    },
    "or": {
        "body": GOLD, "lid": mix(GOLD, PANEL, 0.28), "strap": CHEESE_EDGE, "rivet": PANEL,
        "plate": PANEL, "inside": shade(CHEESE_EDGE, 0.35), "grain": None,
    },
}


def pts(points):
    return " ".join(f"{num(x)} {num(y)}" for x, y in points)


def path(d, fill, stroke=True, width=OUT, extra=""):
    s = f' stroke="{INK}" stroke-width="{num(width)}"' if stroke else ' stroke="none"'
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def line(d, color, width):
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{num(width)}" '
            f'stroke-linecap="round"/>')


def circle(cx, cy, r, fill, width=INNER):
    return (f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="{num(width)}"/>')


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def on_curve(curve, x):
    """The point of a left-to-right cubic at abscissa x (bisection on t)."""
    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = (lo + hi) / 2
        if bezier(*curve, mid)[0] < x:
            lo = mid
        else:
            hi = mid
    return bezier(*curve, (lo + hi) / 2)


def curve_between(curve, x0, x1, steps=6):
    """Points along a cubic from abscissa x0 to x1."""
    return [on_curve(curve, x0 + (x1 - x0) * i / steps) for i in range(steps + 1)]


# Shared geometry.
BODY_L, BODY_R, BODY_T, BODY_B = 26, 230, 108, 194
STRAPS = (66, 190)
STRAP_W = 24


def body_outline():
    r = 12
    return (f"M{BODY_L} {BODY_T} L{BODY_R} {BODY_T} L{BODY_R} {BODY_B - r} "
            f"Q{BODY_R} {BODY_B} {BODY_R - r} {BODY_B} L{BODY_L + r} {BODY_B} "
            f"Q{BODY_L} {BODY_B} {BODY_L} {BODY_B - r} Z")


def body(k):
    """The chest's lower half: planks or panels, shading, straps with rivets, outline."""
    out = [path(body_outline(), k["body"], stroke=False)]
    # Shade along the bottom and the right side, away from the light.
    dark = shade(k["body"], 0.15)
    out.append(path(f"M{BODY_L + 2} 174 L{BODY_R - 2} 174 L{BODY_R - 2} {BODY_B - 12} "
                    f"Q{BODY_R - 2} {BODY_B - 2} {BODY_R - 12} {BODY_B - 2} L{BODY_L + 12} "
                    f"{BODY_B - 2} Q{BODY_L + 2} {BODY_B - 2} {BODY_L + 2} {BODY_B - 12} Z",
                    dark, stroke=False))
    if k["grain"]:
        # Two plank seams and a little grain on each plank.
        for y in (137, 166):
            out.append(line(f"M{BODY_L + 3} {y} L{BODY_R - 3} {y}", INK, INNER))
        for x, y, w in ((100, 124, 18), (150, 152, 22), (104, 181, 16), (214, 124, 8),
                        (36, 152, 10)):
            out.append(line(f"M{x} {y} q{num(w / 2)} -3 {w} 0", k["grain"], 2.6))
        out.append(f'<ellipse cx="150" cy="124" rx="4" ry="2.6" fill="{k["grain"]}"/>')
    else:
        # Riveted panel edges along the top and the bottom.
        for y, row in ((121, (40, 96, 160, 216)), (182, (40, 96, 110, 146, 160, 216))):
            for x in row:
                out.append(circle(x, y, 3.2, k["rivet"], 2.2))
    for cx in STRAPS:
        x0, x1 = cx - STRAP_W / 2, cx + STRAP_W / 2
        out.append(path(f"M{num(x0)} {BODY_T} L{num(x1)} {BODY_T} L{num(x1)} {BODY_B} "
                        f"L{num(x0)} {BODY_B} Z", k["strap"], width=INNER))
        out.append(line(f"M{num(x0 + 5)} {BODY_T + 8} L{num(x0 + 5)} {BODY_B - 8}",
                        mix(k["strap"], PANEL, 0.3), 2.6))
        for y in (124, 176):
            out.append(circle(cx, y, 3.6, k["rivet"], 2.2))
    out.append(path(body_outline(), "none"))
    return out


def plate(k, top, gem):
    """The lock plate: a rounded shield with a keyhole (and a gem on the gold chest)."""
    x0, x1, bottom = 110, 146, top + 40
    d = (f"M{x0} {top + 8} Q{x0} {top} {x0 + 8} {top} L{x1 - 8} {top} Q{x1} {top} {x1} {top + 8} "
         f"L{x1} {bottom - 12} Q{x1} {bottom - 4} 128 {bottom} Q{x0} {bottom - 4} {x0} {bottom - 12} Z")
    out = [path(d, k["plate"], stroke=False)]
    out.append(path(f"M{x0 + 4} {top + 10} Q{x0 + 4} {top + 4} {x0 + 10} {top + 4} L{x1 - 12} "
                    f"{top + 4}", "none", stroke=False))
    out.append(line(f"M{x0 + 6} {top + 20} L{x0 + 6} {top + 10} Q{x0 + 6} {top + 6} {x0 + 10} "
                    f"{top + 6}", mix(k["plate"], "#FFFFFF", 0.55), 3))
    out.append(path(f"M{x1 - 3} {top + 10} L{x1 - 3} {bottom - 12} Q{x1 - 3} {bottom - 7} 128 "
                    f"{bottom - 3}", "none", stroke=False))
    out.append(path(d, "none", width=INNER + 1))
    key_y = top + (20 if not gem else 24)
    out.append(f'<circle cx="128" cy="{num(key_y)}" r="5" fill="{INK}"/>')
    out.append(f'<path d="M125 {num(key_y + 2)} L122.5 {num(key_y + 12)} L133.5 {num(key_y + 12)} '
               f'L131 {num(key_y + 2)} Z" fill="{INK}"/>')
    if gem:
        out.append(path(f"M128 {top + 3} L135 {top + 9} L128 {top + 15} L121 {top + 9} Z", HEART,
                        width=2.4))
        out.append(line(f"M125 {top + 9} L128 {top + 6}", mix(HEART, "#FFFFFF", 0.6), 2))
    return out


# The closed lid: a dome from the body's width (a little wider) up to its crown.
DOME = ((20, 76), (20, 22), (236, 22), (236, 76))
LID_B = 114


def closed_lid(k):
    d = f"M20 {LID_B} L20 76 C20 22 236 22 236 76 L236 {LID_B} Z"
    out = [path(d, k["lid"], stroke=False)]
    # Shade on the right flank and a highlight along the crown.
    flank = curve_between(DOME, 192, 236)
    out.append(path(f"M{pts(flank[:1])} L{pts(flank[1:])} L236 100 L220 100 "
                    f"C220 78 212 60 {pts(flank[:1])} Z", shade(k["lid"], 0.15), stroke=False))
    out.append(line("M34 74 C36 52 70 42 104 39", mix(k["lid"], "#FFFFFF", 0.45), 5))
    if k["grain"]:
        out.append(line("M24 96 C24 64 232 64 232 96", INK, INNER))
        for x, y, w in ((96, 84, 20), (164, 106, 16), (40, 104, 10)):
            out.append(line(f"M{x} {y} q{num(w / 2)} -3 {w} 0", k["grain"], 2.6))
    else:
        out.append(line("M26 94 C26 66 230 66 230 94", shade(k["lid"], 0.2), INNER))
    for cx in STRAPS:
        x0, x1 = cx - STRAP_W / 2, cx + STRAP_W / 2
        top = curve_between(DOME, x0, x1)
        top = [(x, y + 1) for x, y in top]
        out.append(path(f"M{pts(top[:1])} L{pts(top[1:])} L{num(x1)} {LID_B} L{num(x0)} {LID_B} Z",
                        k["strap"], width=INNER))
        ty = on_curve(DOME, cx)[1]
        out.append(circle(cx, ty + 12, 3.6, k["rivet"], 2.2))
    # The rim where the lid meets the body.
    out.append(path(f"M18 100 L238 100 L238 {LID_B + 2} L18 {LID_B + 2} Z", k["strap"],
                    width=INNER))
    out.append(line(f"M24 104 L232 104", mix(k["strap"], PANEL, 0.3), 2.6))
    out.append(path(d, "none"))
    return out


def closed(kind):
    k = KINDS[kind]
    out = body(k) + closed_lid(k) + plate(k, 92, kind == "or")
    if kind == "or":
        out += sparkles([(28, 30, 9), (232, 20, 7), (244, 150, 6)])
    return out


def sparkle(cx, cy, r, fill=PANEL):
    """A four-pointed sparkle with rounded flanks."""
    q = r * 0.28
    d = (f"M{num(cx)} {num(cy - r)} Q{num(cx + q)} {num(cy - q)} {num(cx + r)} {num(cy)} "
         f"Q{num(cx + q)} {num(cy + q)} {num(cx)} {num(cy + r)} Q{num(cx - q)} {num(cy + q)} "
         f"{num(cx - r)} {num(cy)} Q{num(cx - q)} {num(cy - q)} {num(cx)} {num(cy - r)} Z")
    return path(d, fill, width=2.4)


def sparkles(spots):
    return [sparkle(x, y, r) for x, y, r in spots]


def defs(kind):
    glow_mid = GOLD if kind != "or" else mix(GOLD, PANEL, 0.3)
    return [
        '<defs>',
        f'<radialGradient id="inside" gradientUnits="userSpaceOnUse" cx="128" cy="104" r="104">'
        f'<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.35" stop-color="{PANEL}"/>'
        f'<stop offset="0.75" stop-color="{glow_mid}"/><stop offset="1" stop-color="{CHEESE_EDGE}"/>'
        '</radialGradient>',
        f'<linearGradient id="ray" gradientUnits="userSpaceOnUse" x1="0" y1="104" x2="0" y2="16">'
        f'<stop offset="0" stop-color="{PANEL}" stop-opacity="0.95"/>'
        f'<stop offset="1" stop-color="{CHEESE}" stop-opacity="0"/>'
        '</linearGradient>',
        f'<radialGradient id="spill" gradientUnits="userSpaceOnUse" cx="128" cy="108" r="80">'
        f'<stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
        f'<stop offset="0.3" stop-color="{PANEL}" stop-opacity="0.9"/>'
        f'<stop offset="0.65" stop-color="{GOLD}" stop-opacity="0.45"/>'
        f'<stop offset="1" stop-color="{GOLD}" stop-opacity="0"/>'
        '</radialGradient>',
        '</defs>',
    ]


OPEN_OUTER = "M24 104 L32 30 C34 8 222 8 224 30 L232 104 Z"
OPEN_INNER = "M36 104 L43 38 C45 21 211 21 213 38 L220 104 Z"


def open_lid(k):
    """The lid tipped back: its rim and inner face above the body (outlines come later)."""
    outer, inner = OPEN_OUTER, OPEN_INNER
    out = [path(outer, k["strap"], stroke=False)]
    out.append(path(inner, k["inside"], stroke=False))
    # Boards or ribs of the inner face, and a highlight along the rim.
    rib = shade(k["inside"], 0.25)
    for x0, x1 in ((84, 80), (128, 128), (172, 176)):
        out.append(line(f"M{x0} 26 L{x1} 100", rib, INNER))
    out.append(line("M31 66 L36 34 C38 22 70 17 100 16", mix(k["strap"], PANEL, 0.35), 3.2))
    return out


def open_lid_lines():
    return [path(OPEN_INNER, "none", width=INNER), path(OPEN_OUTER, "none")]


def opening():
    """The glowing inside: the far rim, the light and the rays rising from it."""
    out = [path(f"M{BODY_L} {BODY_T} L34 92 L222 92 L{BODY_R} {BODY_T} Z", "url(#inside)")]
    # Rays and halo stay inside the lid's silhouette: nothing half transparent shows outside.
    rays = []
    for (x, y), half in (((52, 36), 9), ((90, 24), 11), ((128, 20), 12), ((166, 24), 11),
                         ((204, 36), 9)):
        rays.append(f"M124 100 L{num(x - half)} {y} L{num(x + half)} {y} L132 100 Z")
    out += [f'<path d="{d}" fill="url(#ray)" stroke="none"/>' for d in rays]
    out.append('<circle cx="128" cy="108" r="80" fill="url(#spill)" stroke="none"/>')
    return out


def opened(kind):
    k = KINDS[kind]
    # The light passes over the lid's face but under its ink.
    out = defs(kind) + open_lid(k) + opening() + open_lid_lines() + body(k)
    # The front rim of the open body.
    out.append(path(f"M22 {BODY_T - 4} L234 {BODY_T - 4} L234 {BODY_T + 8} L22 {BODY_T + 8} Z",
                    k["strap"], width=INNER))
    out.append(line(f"M28 {BODY_T} L228 {BODY_T}", mix(k["strap"], PANEL, 0.3), 2.6))
    out += plate(k, BODY_T + 2, kind == "or")
    out += sparkles([(92, 58, 8), (170, 44, 10), (134, 20, 6)])
    if kind == "or":
        out += sparkles([(22, 130, 6), (240, 150, 7)])
    return out


def rounded(elements):
    """Everything under round joins and caps."""
    return (['<g stroke-linejoin="round" stroke-linecap="round">'] +
            [f"  {e}" for e in elements] + ["</g>"])


def art():
    pictures = {}
    for kind in KINDS:
        pictures[f"assets/warehouse/skins/coffre-{kind}-ferme.svg"] = svg(W, H, rounded(closed(kind)))
        pictures[f"assets/warehouse/skins/coffre-{kind}-ouvert.svg"] = svg(W, H, rounded(opened(kind)))
    return pictures
