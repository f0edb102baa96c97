"""The puppet look: the cut-out worker's body parts, faces, hands, helmet and carton, the
costumes with the female body and its hair, the folded-arms torso, and the skin masks.

Every pin the rig gives (hips, necks, shoulders, joints, grips) is written beside the
shapes it belongs to, so the pictures and their part of assets/warehouse/pieces.json
come from the same numbers. `rig()` gives that part; running this file writes it into the
rig file (the ghost module writes the file's other keys and keeps ours), and the art
generator stops when the file's puppet part differs from `rig()`.

The figure faces +x. Cloth that takes the team colour is drawn in light neutral greys;
skin is drawn in the lightest tone and marked by a "-peau" PNG mask, which the game
multiplies by the chosen tone.
"""
import json
import math
import pathlib
import sys

import common
from common import num, shade, svg

INK = common.INK
W_OUT = 5.0  # outline of the body parts
W_IN = 3.0  # inner detail lines
ART_UNIT = 356

SKIN = "#F3CFA6"
SKIN_SHADE = "#E2B68A"
# The skin palette: tone 1 is the drawn skin; the others are its multiples.
TONES = {"1": [243, 207, 166], "2": [222, 170, 124], "3": [178, 120, 80], "4": [118, 76, 52]}
CLOTH = "#B4B4B4"
CLOTH_SHADE = "#989898"
CLOTH_LIGHT = "#CBCBCB"
HAIR = "#6B4A33"
HAIR_F = "#8A4B2A"
BOOT = common.MUTED
SOLE = "#4A3528"
BELT = "#5E4634"
HELMET = "#F6F6F4"
HELMET_SHADE = "#D9D9D6"
MOUTH = "#8A3A32"
TONGUE = "#E07A6E"
WHITE = "#FFFFFF"
PUPIL = "#2A1E16"

ROOT = "marionnette/"


# --- a picture as a list of shapes with roles --------------------------------------------


class Pic:
    """Shapes drawn in order; a shape with the role "skin" is white in the skin mask."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.items = []

    def add(self, tag, attrs, fill, stroke=INK, width=W_OUT, role="art"):
        self.items.append((tag, attrs, fill, stroke, width, role))
        return self

    def path(self, d, fill="none", stroke=INK, width=W_OUT, role="art"):
        return self.add("path", {"d": d}, fill, stroke, width, role)

    def line(self, d, width=W_IN, stroke=INK):
        return self.path(d, "none", stroke, width)

    def ellipse(self, cx, cy, rx, ry, fill, stroke=INK, width=W_OUT, role="art", turn=0.0):
        attrs = {"cx": num(cx), "cy": num(cy), "rx": num(rx), "ry": num(ry)}
        if turn:
            attrs["transform"] = f"rotate({num(turn)} {num(cx)} {num(cy)})"
        return self.add("ellipse", attrs, fill, stroke, width, role)

    def circle(self, cx, cy, r, fill, stroke=INK, width=W_OUT, role="art"):
        return self.ellipse(cx, cy, r, r, fill, stroke, width, role)

    def rect(self, x, y, w, h, fill, r=0.0, stroke=INK, width=W_OUT, role="art"):
        attrs = {"x": num(x), "y": num(y), "width": num(w), "height": num(h)}
        if r:
            attrs["rx"] = num(r)
        return self.add("rect", attrs, fill, stroke, width, role)

    def has_skin(self):
        return any(item[5] == "skin" for item in self.items)

    def render(self, mask=False):
        out = []
        for tag, attrs, fill, stroke, width, role in self.items:
            if tag == "__raw__":
                out.append(f'<g transform="translate({num(fill)} {num(stroke)}) '
                           f'scale({num(width)})">{attrs}</g>')
                continue
            if mask:
                skin = role == "skin"
                if stroke:
                    stroke = "#000000"
                fill = fill if fill == "none" else ("#FFFFFF" if skin else "#000000")
            text = " ".join(f'{k}="{v}"' for k, v in attrs.items())
            text += f' fill="{fill}"'
            if stroke:
                text += (f' stroke="{stroke}" stroke-width="{num(width)}"'
                         ' stroke-linecap="round" stroke-linejoin="round"')
            out.append(f"<{tag} {text}/>")
        return out

    def svg(self, mask=False):
        return svg(self.w, self.h, self.render(mask))

    def place(self, other, dx, dy, scale=1.0):
        """Copies another picture's shapes into this one, moved and scaled."""
        body = "".join(other.render())
        self.items.append(("__raw__", body, dx, dy, scale, "art"))
        return self


def picture(pic):
    return svg(pic.w, pic.h, pic.render())


def skin_mask(pic):
    return svg(pic.w, pic.h, pic.render(mask=True))


# --- geometry ------------------------------------------------------------------------------


def smooth(points):
    """A closed path rounded through the midpoints of a polygon's sides."""
    n = len(points)
    mids = [((points[i][0] + points[(i + 1) % n][0]) / 2,
             (points[i][1] + points[(i + 1) % n][1]) / 2) for i in range(n)]
    d = f"M{num(mids[-1][0])} {num(mids[-1][1])}"
    for i in range(n):
        x, y = points[i]
        mx, my = mids[i]
        d += f" Q{num(x)} {num(y)} {num(mx)} {num(my)}"
    return d + " Z"


def poly(points, closed=True):
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in points)
    return d + (" Z" if closed else "")


def limb(x0, y0, r0, x1, y1, r1):
    """A tapered capsule from (x0, y0) radius r0 to (x1, y1) radius r1."""
    a = math.atan2(y1 - y0, x1 - x0)
    nx, ny = -math.sin(a), math.cos(a)
    p = [(x0 + nx * r0, y0 + ny * r0), (x1 + nx * r1, y1 + ny * r1),
         (x1 - nx * r1, y1 - ny * r1), (x0 - nx * r0, y0 - ny * r0)]
    return (f"M{num(p[0][0])} {num(p[0][1])} L{num(p[1][0])} {num(p[1][1])} "
            f"A{num(r1)} {num(r1)} 0 0 0 {num(p[2][0])} {num(p[2][1])} "
            f"L{num(p[3][0])} {num(p[3][1])} "
            f"A{num(r0)} {num(r0)} 0 0 0 {num(p[0][0])} {num(p[0][1])} Z")


def star(cx, cy, r, inner=0.45, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = turn + i * math.pi / n
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts)


def pins(image, size, **named):
    entry = {"image": image + ".png", "size": list(size)}
    for key, value in named.items():
        entry[key] = list(value) if isinstance(value, tuple) else value
    return entry


# --- torso ---------------------------------------------------------------------------------

TORSO_SIZE = (132, 116)
TORSO_PINS = dict(hip=(62, 104), neck=(66, 14), shoulder_front=(84, 30), shoulder_back=(44, 30),
                  chest=(96, 62), back=(26, 60), belt=(62, 98))
HIS = [(46, 10), (28, 20), (22, 50), (28, 86), (32, 110), (94, 110), (102, 82), (106, 50),
       (98, 20), (82, 10)]
HERS = [(48, 10), (32, 20), (28, 46), (36, 76), (30, 110), (96, 110), (96, 84), (94, 68),
        (108, 52), (98, 20), (82, 10)]


def torso_shape(female):
    return smooth(HERS if female else HIS)


def torso(fill=CLOTH, dark=CLOTH_SHADE, light=CLOTH_LIGHT, female=False, collar=True,
          belt=True, pocket=True, size=TORSO_SIZE):
    """The work shirt: body, back shading, open collar with the neck's skin, pocket, belt."""
    p = Pic(*size)
    p.path(torso_shape(female), fill)
    p.path("M30 26 Q22 52 30 86 L34 108 L44 108 Q36 80 38 50 Q40 30 48 16 Z", dark, None)
    p.path("M86 22 Q98 30 100 46", "none", light, 5)
    if collar:
        p.path("M54 10 L80 10 L68 34 Z", SKIN, INK, W_IN, role="skin")
        p.path("M52 8 L66 30 L56 34 L46 16 Z", light, INK, W_IN)
        p.path("M82 8 L70 30 L80 34 L90 16 Z", light, INK, W_IN)
    if pocket:
        p.rect(72, 44, 20, 18, light, 3, INK, W_IN)
        p.line("M72 50 L92 50")
    if belt:
        p.path("M31 92 Q62 96 97 92 L95 106 Q62 110 33 106 Z", BELT, INK, W_IN)
        p.rect(84, 93, 12, 12, common.GOLD, 2, INK, W_IN)
    p.path(torso_shape(female), "none")
    return p


# --- arms, hands, legs, shoe ---------------------------------------------------------------

UPPER_SIZE, UPPER_TOP, UPPER_BOTTOM = (44, 74), (22, 12), (22, 60)
FORE_SIZE, FORE_TOP, FORE_BOTTOM = (38, 64), (19, 10), (19, 52)
THIGH_SIZE, THIGH_TOP, THIGH_BOTTOM = (52, 94), (26, 12), (26, 82)
SHIN_SIZE, SHIN_TOP, SHIN_BOTTOM = (48, 90), (24, 8), (24, 76)
SHOE_SIZE, SHOE_ANKLE = (78, 38), (24, 14)


def upper_arm(fill=CLOTH, dark=CLOTH_SHADE, sleeve=0.62, skin=SKIN, band=None):
    """The upper arm: a sleeve over its top part, the skin below (none when sleeve >= 1)."""
    p = Pic(*UPPER_SIZE)
    p.path(limb(22, 14, 15, 22, 60, 12), skin if sleeve < 1 else fill, role="skin"
           if sleeve < 1 else "art")
    if sleeve < 1:
        y = 14 + 46 * sleeve
        p.path(f"M5 14 A17 17 0 0 1 39 14 L39 {num(y)} Q22 {num(y + 6)} 5 {num(y)} Z", fill)
        p.path(f"M10 {num(y - 8)} Q22 {num(y - 3)} 35 {num(y - 8)}", "none", dark, 4)
    else:
        p.path("M11 20 L11 56", "none", dark, 5)
    if band:
        p.path("M6 40 Q22 45 38 40 L38 49 Q22 54 6 49 Z", band, INK, W_IN)
    return p


def fore_arm(fill=SKIN, cuff=None, skin=True):
    p = Pic(*FORE_SIZE)
    p.path(limb(19, 10, 13, 19, 52, 11), fill, role="skin" if skin else "art")
    p.path("M12 18 Q10 34 13 48", "none", SKIN_SHADE if skin else shade(fill, 0.15), 4)
    if cuff:
        p.path("M7 44 Q19 50 31 44 L31 56 Q19 62 7 56 Z", cuff, INK, W_IN)
    return p


HANDS = {
    "ouverte": ((46, 52), (20, 8), (24, 32), None),
    "tient": ((46, 48), (20, 8), (26, 30), None),
    "poing": ((42, 42), (20, 6), (21, 24), None),
    "pointe": ((66, 38), (8, 19), (30, 20), 0),
}


def hand(form, fill=SKIN, skin=True, cuff=None):
    """A hand of a form; every form hangs from its wrist pin at the top, but "pointe",
    which is drawn along +x (its "axis_deg" 0)."""
    size, wrist, grip, _ = HANDS[form]
    p = Pic(*size)
    role = "skin" if skin else "art"
    line = shade(fill, 0.18)
    if form == "ouverte":
        p.path(smooth([(10, 6), (32, 6), (38, 26), (36, 46), (22, 50), (8, 44), (6, 24)]), fill,
               role=role)
        p.path(limb(34, 20, 5.5, 42, 32, 5), fill, role=role)
        p.line("M16 38 L16 46", W_IN, line)
        p.line("M23 40 L23 48", W_IN, line)
    elif form == "tient":
        p.path(smooth([(10, 6), (32, 6), (40, 22), (38, 40), (24, 46), (8, 40), (6, 22)]), fill,
               role=role)
        p.path("M26 22 Q42 22 40 34 Q38 42 28 38", fill, INK, W_IN, role=role)
        p.line("M14 32 Q20 36 26 32", W_IN, line)
    elif form == "poing":
        p.path(smooth([(8, 6), (34, 6), (38, 24), (34, 38), (10, 38), (5, 22)]), fill, role=role)
        p.line("M14 28 L30 28", W_IN, line)
        p.line("M22 22 L22 34", W_IN, line)
    else:
        p.path(smooth([(4, 8), (26, 6), (36, 12), (36, 32), (20, 34), (4, 30)]), fill, role=role)
        p.path(limb(30, 14, 5.5, 60, 14, 4.8), fill, role=role)
        p.path("M24 20 Q38 22 34 30 Q30 34 22 30", fill, INK, W_IN, role=role)
    if cuff:
        if form == "pointe":
            p.rect(1, 6, 10, 26, cuff, 3, INK, W_IN)
        else:
            p.rect(8, 1, 26, 10, cuff, 3, INK, W_IN)
    return p


def thigh(fill=CLOTH, dark=CLOTH_SHADE, extra=None):
    p = Pic(*THIGH_SIZE)
    p.path(limb(26, 14, 22, 26, 82, 17), fill)
    p.path("M10 20 Q8 50 12 84", "none", dark, 5)
    p.line("M34 18 Q38 30 36 42", W_IN, dark)
    if extra:
        extra(p)
    return p


def shin(fill=CLOTH, dark=CLOTH_SHADE, cuff=True, extra=None):
    p = Pic(*SHIN_SIZE)
    p.path(limb(24, 10, 17, 24, 76, 16), fill)
    p.path("M11 16 Q9 48 11 76", "none", dark, 5)
    if cuff:
        p.path("M7 68 Q24 73 41 68 L41 80 Q24 85 7 80 Z", shade(fill, -0.1) if fill != CLOTH
               else CLOTH_LIGHT, INK, W_IN)
    if extra:
        extra(p)
    return p


def shoe(fill=BOOT, sole=SOLE, laces=True, cap=None):
    p = Pic(*SHOE_SIZE)
    p.path("M8 6 Q8 2 14 2 L36 2 Q40 2 40 8 L42 14 Q66 14 72 24 Q76 30 72 32 L8 32 Q4 32 4 26"
           " Z", fill)
    p.path("M12 8 L12 26", "none", shade(fill, 0.2), 4)
    if cap:
        p.path("M52 16 Q68 16 72 26 L72 31 L52 31 Z", cap, INK, W_IN)
    p.rect(3, 28, 72, 8, sole, 4, INK, W_IN)
    if laces:
        for x in (30, 38, 46):
            p.line(f"M{x} {12 if x < 40 else 15} L{x + 4} {19}", W_IN)
    return p


# --- heads ---------------------------------------------------------------------------------

HEAD_SIZE = (150, 150)
HEAD_PINS = dict(neck=(76, 140), head_top=(75, 20), eye=(95, 70), mouth=(96, 104))
FACES = ("neutre", "joie", "triste", "surpris", "dort")


def head_base(p, skin=SKIN, neck=True):
    if neck:
        p.path("M60 114 L62 146 L92 146 L92 114 Z", skin, role="skin")
        p.path("M64 122 Q76 130 90 122", "none", SKIN_SHADE, 5)
    p.ellipse(75, 74, 50, 52, skin)
    p.path("M120 70 Q136 84 122 94", skin, INK, W_OUT)
    p.ellipse(36, 80, 9, 13, skin)
    p.line("M36 74 Q32 80 37 86", W_IN)


def eye(p, face, lashes=False):
    x, y = HEAD_PINS["eye"]
    if face == "dort":
        p.line(f"M{x - 8} {y} Q{x} {y + 7} {x + 8} {y}", 4)
        return
    if face == "surpris":
        p.ellipse(x, y, 9, 11, WHITE, INK, W_IN)
        p.circle(x + 1, y, 5.5, PUPIL, INK, 1)
        p.circle(x + 3, y - 3, 1.8, WHITE, None)
        return
    p.ellipse(x, y, 5.5, 7, PUPIL, INK, 1)
    p.circle(x + 2, y - 3, 2, WHITE, None)
    if face == "joie":
        p.path(f"M{x - 9} {y + 9} Q{x} {y + 3} {x + 9} {y + 9}", "none", INK, W_IN)
    if lashes:
        p.line(f"M{x + 4} {y - 6} L{x + 9} {y - 10}", 2.6)
        p.line(f"M{x + 6} {y - 2} L{x + 11} {y - 4}", 2.6)


def brows(p, face, color=INK):
    x, y = HEAD_PINS["eye"]
    if face == "triste":
        p.line(f"M{x - 10} {y - 12} L{x + 8} {y - 18}", 4, color)
    elif face == "surpris":
        p.line(f"M{x - 10} {y - 20} Q{x} {y - 26} {x + 10} {y - 20}", 4, color)
    elif face == "joie":
        p.line(f"M{x - 9} {y - 16} Q{x} {y - 20} {x + 9} {y - 16}", 4, color)
    elif face != "dort":
        p.line(f"M{x - 10} {y - 15} L{x + 9} {y - 16}", 4, color)


def mouth(p, face, lips=False):
    x, y = HEAD_PINS["mouth"]
    if face == "joie":
        p.path(f"M{x - 13} {y - 4} Q{x} {y - 1} {x + 12} {y - 6} Q{x + 8} {y + 12} {x - 2} {y + 10}"
               f" Q{x - 10} {y + 8} {x - 13} {y - 4} Z", MOUTH, INK, W_IN)
        p.path(f"M{x - 6} {y + 7} Q{x} {y + 3} {x + 6} {y + 6} Q{x} {y + 10} {x - 6} {y + 7} Z",
               TONGUE, None)
    elif face == "triste":
        p.line(f"M{x - 10} {y + 4} Q{x} {y - 4} {x + 10} {y + 3}", 4)
    elif face == "surpris":
        p.ellipse(x + 1, y + 2, 6, 8, MOUTH, INK, W_IN)
    elif face == "dort":
        p.line(f"M{x - 6} {y} Q{x} {y + 3} {x + 6} {y}", 3.5)
    else:
        p.line(f"M{x - 10} {y - 2} Q{x} {y + 6} {x + 10} {y - 3}", 4)
    if lips and face in ("neutre", "dort"):
        p.line(f"M{x - 4} {y + 5} Q{x} {y + 7} {x + 4} {y + 5}", 2.4, SKIN_SHADE)


def cheek(p):
    p.ellipse(88, 92, 9, 6, "#F0AE92", None)


def his_hair(p):
    p.path("M26 70 Q22 36 50 26 Q84 16 110 32 Q120 40 122 52 Q100 40 80 44 Q66 50 62 66 Q50 60"
           " 44 74 Q38 86 30 82 Q26 78 26 70 Z", HAIR)
    p.path("M44 34 Q70 24 98 30", "none", shade(HAIR, -0.25), 4)


def head(face):
    p = Pic(*HEAD_SIZE)
    head_base(p)
    his_hair(p)
    cheek(p)
    brows(p, face)
    eye(p, face)
    mouth(p, face)
    return p


HAIR_STYLES = ("queue", "carre", "chignon")


def her_head(face="neutre", hair=None):
    """The female worker's head; hair None is her own tied-back hair."""
    p = Pic(*HEAD_SIZE)
    if hair == "queue":
        p.path("M34 48 Q6 50 8 86 Q10 112 22 122 Q20 96 30 80 Z", HAIR_F)
        p.path("M16 74 Q14 94 20 110", "none", shade(HAIR_F, 0.2), 4)
    elif hair == "carre":
        p.path("M24 52 Q22 30 60 24 Q100 22 114 44 L118 60 Q92 50 70 52 Q60 70 62 108 L30 112 "
               "Q18 84 24 52 Z", HAIR_F)
    elif hair == "chignon":
        p.circle(26, 40, 18, HAIR_F)
        p.line("M18 34 Q26 28 34 34", W_IN, shade(HAIR_F, 0.25))
    else:
        p.path("M30 60 Q14 70 20 92 Q30 96 34 82 Z", HAIR_F)
    head_base(p)
    p.path("M26 74 Q24 40 48 28 Q80 20 104 34 Q116 44 118 58 Q96 44 76 46 Q64 56 62 74 Q50 64 42"
           " 80 Q36 92 26 74 Z", HAIR_F)
    if hair == "carre":
        p.path("M30 70 Q34 98 34 110 L60 108 Q56 88 62 74 Q50 66 42 80 Z", HAIR_F)
        p.line("M42 84 Q44 98 46 106", W_IN, shade(HAIR_F, 0.25))
    cheek(p)
    brows(p, face)
    eye(p, face, lashes=True)
    mouth(p, face, lips=True)
    return p


# --- helmet, hats --------------------------------------------------------------------------

HELMET_SIZE, HELMET_ANCHOR = (128, 60), (62, 24)


def helmet(fill=HELMET, dark=HELMET_SHADE, light=WHITE, extra=None):
    """The work helmet, its brim longer at the front; drawn white so the team tint shows."""
    p = Pic(*HELMET_SIZE)
    p.path("M20 44 Q18 4 62 4 Q108 4 110 42 Z", fill)
    p.path("M24 42 Q22 14 50 6 Q34 22 38 42 Z", dark, None)
    p.path("M50 6 Q64 2 80 6 L82 40 L48 40 Z", light, INK, W_IN)
    p.path("M70 12 Q92 14 100 30", "none", light, 5)
    p.path("M8 40 L124 40 Q128 48 118 50 L14 50 Q4 50 8 40 Z", fill)
    p.line("M14 46 L118 46", 2.5, dark)
    if extra:
        extra(p)
    return p


def hat_helmet(color, extra=None):
    return helmet(color, shade(color, 0.15), shade(color, -0.35), extra)


def lamp(p):
    p.rect(96, 18, 18, 18, "#4A4E57", 4, INK, W_IN)
    p.circle(112, 27, 7, "#FFF2A8", INK, W_IN)
    p.path("M118 22 L127 18 L127 36 L118 32 Z", "#FFF7CC", None)


def muffs(p):
    p.path("M62 6 Q30 6 28 40", "none", "#3E4147", 7)
    p.ellipse(30, 44, 12, 16, "#D64545")
    p.ellipse(30, 44, 6, 9, "#8E2B2B", INK, W_IN)


def stripes(p):
    for x0 in (30, 60, 90):
        p.path(f"M{x0} 8 L{x0 + 8} 8 L{x0 + 4} 40 L{x0 - 4} 40 Z", "#E8ECEF", INK, 2)
    p.path("M14 42 L118 42", "none", "#F2F2EA", 3)


def chrome(p):
    p.path("M30 34 Q28 12 56 8", "none", WHITE, 6)
    p.path("M86 12 Q100 22 102 36", "none", "#8D969E", 5)


def horns(p):
    for flip in (False, True):
        if flip:
            p.path("M100 30 Q124 26 126 2 Q116 16 100 18 Z", "#F2E6CC")
        else:
            p.path("M24 30 Q2 26 2 2 Q12 16 26 18 Z", "#F2E6CC")
    p.path("M20 44 L110 44 L112 34 L18 34 Z", "#B38A4A", INK, W_IN)
    for x in (30, 50, 70, 90):
        p.circle(x, 39, 2.6, "#F2D27A", INK, 1.5)


def beanie():
    p = Pic(*HELMET_SIZE)
    color = "#C8553D"
    p.path("M22 48 Q18 6 62 6 Q106 6 106 48 Z", color)
    for x in (38, 52, 66, 80, 94):
        p.line(f"M{x} 14 Q{x - 2} 30 {x} 40", 2.6, shade(color, 0.2))
    p.path("M16 40 Q62 32 112 40 L112 54 Q62 48 16 54 Z", shade(color, -0.25))
    p.circle(60, 6, 9, "#F3DDB8")
    return p


def cap():
    p = Pic(*HELMET_SIZE)
    color = "#2F6FAF"
    p.path("M24 46 Q22 6 64 6 Q104 8 104 44 Z", color)
    p.path("M34 42 Q34 14 58 8", "none", shade(color, -0.3), 5)
    p.path("M98 36 Q126 34 128 46 L100 48 Z", shade(color, 0.2))
    p.circle(64, 7, 4, shade(color, 0.3), INK, 2)
    p.rect(54, 20, 22, 14, common.GOLD, 3, INK, W_IN)
    return p


def chapka():
    p = Pic(128, 74)
    fur = "#C9A27A"
    p.path("M18 48 Q14 6 64 4 Q110 6 108 48 Z", "#6E4B32")
    p.path("M10 40 Q64 26 118 40 Q122 52 112 54 Q64 44 16 54 Q6 52 10 40 Z", fur)
    p.path("M18 48 Q8 62 20 72 Q34 74 36 54 Z", fur)
    p.path("M96 16 Q102 30 104 42", "none", "#8A6446", 5)
    for x in (30, 50, 70, 90):
        p.line(f"M{x} 40 L{x + 3} 46", 2.4, shade(fur, 0.25))
    return p


HATS = {
    "casque-jaune": lambda: hat_helmet("#F2C14E"),
    "casque-orange": lambda: hat_helmet("#F08A2C"),
    "casque-vert": lambda: hat_helmet("#3CB371"),
    "bonnet-laine": beanie,
    "casquette": cap,
    "casque-frontale": lambda: hat_helmet("#F2C14E", lamp),
    "casque-antibruit": lambda: hat_helmet("#F6F6F4", muffs),
    "chapka": chapka,
    "casque-rayures": lambda: hat_helmet("#F08A2C", stripes),
    "casque-chrome": lambda: hat_helmet("#B9C2CA", chrome),
    "casque-viking": lambda: hat_helmet("#9AA3AB", horns),
}
HAT_ANCHOR = {"chapka": (64, 24)}


# --- accessories ---------------------------------------------------------------------------


def gloves():
    p = hand("ouverte", "#A0663C", skin=False, cuff="#7A4A2A")
    p.line("M12 16 L30 16", 2.4, "#C8884F")
    return p


def talkie():
    p = Pic(36, 58)
    p.rect(20, 2, 6, 18, "#2B2D31", 3, INK, W_IN)
    p.rect(4, 14, 28, 42, "#3A3D44", 6)
    p.rect(9, 20, 18, 12, "#9BD3AE", 2, INK, W_IN)
    for y in (38, 44, 50):
        p.line(f"M10 {y} L26 {y}", 2.4, "#6B6F78")
    p.circle(27, 16, 3, "#E5484D", INK, 1.5)
    return p


def pencil():
    p = Pic(64, 20)
    p.path("M4 10 L14 4 L56 4 L56 16 L14 16 Z", "#F2C14E")
    p.path("M4 10 L14 4 L14 16 Z", "#F3DDB8", INK, W_IN)
    p.path("M4 10 L8 8 L8 12 Z", INK, None)
    p.rect(54, 4, 8, 12, "#E5484D", 2, INK, W_IN)
    p.line("M16 10 L54 10", 2, "#B8862A")
    return p


def goggles():
    p = Pic(64, 40)
    p.path("M2 20 L14 16", "none", "#3E4147", 6)
    p.path(smooth([(12, 6), (56, 4), (62, 20), (56, 36), (34, 34), (12, 36), (8, 20)]), "#3E4147")
    p.path(smooth([(18, 11), (52, 10), (56, 20), (52, 30), (18, 30), (14, 20)]), "#A8E0F0", INK,
           W_IN)
    p.path("M24 14 L34 14 L26 26 Z", WHITE, None)
    return p


def tool_belt():
    p = Pic(110, 44)
    p.path("M4 4 Q55 10 106 4 L106 18 Q55 24 4 18 Z", "#8A5A36")
    p.rect(60, 6, 14, 14, common.GOLD, 2, INK, W_IN)
    p.path("M14 16 L34 16 L32 40 L16 40 Z", "#A0663C", INK, W_IN)
    p.path("M80 16 L100 16 L98 36 L82 36 Z", "#A0663C", INK, W_IN)
    p.rect(20, 4, 4, 16, "#9AA3AB", 1, INK, 2)
    p.path("M86 4 L92 4 L92 16 L86 16 Z", "#E5484D", INK, 2)
    p.line("M38 18 L38 34", W_IN, "#5E4634")
    return p


def cutter():
    p = Pic(64, 28)
    p.path("M4 14 L12 6 L30 6 L30 22 L10 22 Z", "#C8CDD2")
    p.rect(26, 4, 34, 20, "#F08A2C", 6)
    p.line("M34 14 L52 14", W_IN, "#B5601C")
    p.path("M4 14 L12 8 L12 20 Z", WHITE, INK, 2)
    return p


def scanner():
    p = Pic(60, 46)
    p.path("M6 8 Q4 2 12 2 L52 4 Q58 6 56 14 L40 18 L36 42 Q34 46 28 44 L22 42 L26 18 L10 16 Q6"
           " 14 6 8 Z", "#F2C14E")
    p.path("M52 6 L58 8 L58 14 L52 14 Z", "#E5484D", INK, 2)
    p.rect(14, 6, 22, 6, "#3A3D44", 2, INK, 2)
    p.path("M28 20 L32 20 L30 38 Z", shade("#F2C14E", 0.2), None)
    return p


def whistle():
    p = Pic(44, 40)
    p.path("M8 4 Q22 20 24 22", "none", "#E5484D", 4)
    p.circle(24, 26, 11, common.GOLD)
    p.rect(26, 18, 16, 9, common.GOLD, 3)
    p.circle(24, 26, 4, INK, None)
    p.circle(20, 22, 2.5, WHITE, None)
    return p


def headphones():
    p = Pic(128, 76)
    p.path("M22 44 Q18 4 64 4 Q110 4 106 44", "none", "#2B2D31", 10)
    p.path("M22 44 Q18 4 64 4 Q110 4 106 44", "none", "#6A5ACD", 5)
    p.ellipse(34, 56, 14, 18, "#6A5ACD")
    p.ellipse(34, 56, 7, 10, "#2B2D31", INK, W_IN)
    return p


def backpack():
    p = Pic(60, 82)
    color = "#C8553D"
    p.path(smooth([(8, 10), (48, 6), (56, 40), (54, 78), (8, 80), (4, 40)]), color)
    p.path(smooth([(10, 40), (44, 40), (46, 70), (10, 72)]), shade(color, -0.2), INK, W_IN)
    p.line("M16 52 L40 52", W_IN)
    p.path("M20 8 Q28 -2 40 8", "none", INK, 4)
    p.path("M50 14 Q60 30 56 60", "none", shade(color, 0.25), 6)
    return p


def cape():
    p = Pic(96, 150)
    color = "#C8372D"
    p.path("M56 6 Q80 8 80 18 Q70 60 84 140 Q60 148 46 138 Q30 146 10 140 Q18 70 40 14 Q44 6 56"
           " 6 Z", color)
    p.path("M40 18 Q24 70 18 134", "none", shade(color, 0.2), 6)
    p.path("M60 20 Q56 80 64 138", "none", shade(color, -0.25), 5)
    p.circle(60, 12, 6, common.GOLD, INK, W_IN)
    return p


def ram_stick():
    """The carried RAM stick: the board fills y 4 to 91 of 102, contacts below."""
    p = Pic(136, 102)
    p.rect(2, 4, 132, 87, "#2F8F5B", 6)
    for i in range(4):
        p.rect(10 + i * 30, 14, 24, 44, "#24262B", 3, INK, W_IN)
        p.rect(14 + i * 30, 18, 8, 5, "#4A4E57", 1, None)
    for i in range(4):
        p.rect(12 + i * 30, 68, 20, 4, "#9BD3AE", 0, None)
    p.rect(2, 88, 132, 12, "#C99A2E", 2, INK, W_IN)
    for i in range(16):
        x = 8 + i * 8
        if 62 <= x <= 70:
            continue
        p.rect(x, 90, 4, 8, "#F4D27A", 0, None)
    return p


# (picture maker, attach, anchor, extra keys)
ACCESSORIES = {
    "gants-cuir": (gloves, "wrist", HANDS["ouverte"][1], {"replaces": "main"}),
    "talkie": (talkie, "hip", (18, 30), {}),
    "crayon-oreille": (pencil, "eye", (34, 10), {"offset": [-58, 2], "scale": 0.9}),
    "lunettes-protection": (goggles, "eye", (40, 20), {}),
    "ceinture-outils": (tool_belt, "belt", (55, 12), {}),
    "cutter": (cutter, "grip", (30, 14), {}),
    "scanner": (scanner, "grip", (30, 30), {}),
    "sifflet": (whistle, "neck", (8, 4), {"offset": [6, 2]}),
    "casque-audio": (headphones, "head_top", (64, 24), {"offset": [-8, 0]}),
    "sac-dos": (backpack, "back", (34, 30), {}),
    "cape": (cape, "neck", (56, 10), {"offset": [-14, 4], "layer": "behind_torso"}),
}


# --- costumes ------------------------------------------------------------------------------


def vest(color, bands="#E8ECEF"):
    def add(p, female):
        p.path("M40 14 Q30 40 34 96 L96 96 Q102 60 92 14 L80 12 L68 40 L54 12 Z", color)
        p.path("M36 70 L98 70 L98 80 L35 80 Z", bands, INK, W_IN)
        p.line("M68 40 L68 96", W_IN, shade(color, 0.25))
    return add


def bib(color):
    def add(p, female):
        p.path("M44 50 L92 50 L96 110 L34 110 Z", color)
        p.line("M48 24 L48 52", 5, shade(color, 0.2))
        p.line("M86 24 L86 52", 5, shade(color, 0.2))
        p.rect(58, 60, 24, 16, shade(color, -0.15), 3, INK, W_IN)
        for x in (48, 86):
            p.circle(x, 52, 3.5, "#C8CDD2", INK, 1.5)
    return add


def apron(color):
    def add(p, female):
        p.path("M50 30 L88 30 Q100 60 98 112 L40 112 Q38 60 50 30 Z", color)
        p.line("M50 30 L62 10", 4)
        p.line("M88 30 L76 10", 4)
        p.rect(58, 66, 26, 18, shade(color, -0.15), 3, INK, W_IN)
        p.line("M44 100 L94 100", 2.4, shade(color, -0.3))
    return add


def camo_spots(p, female):
    for (x, y, rx, ry) in ((46, 34, 10, 6), (80, 52, 12, 7), (50, 74, 11, 7), (88, 88, 8, 5),
                           (34, 56, 6, 9)):
        p.ellipse(x, y, rx, ry, "#4E5A34", None, turn=20)
    for (x, y) in ((66, 26), (64, 92), (94, 40)):
        p.ellipse(x, y, 7, 4, "#9C9560", None, turn=-15)


def bands(color):
    def add(p, female):
        p.path("M26 64 L104 64 L104 74 L26 74 Z", color, INK, W_IN)
        p.path("M26 84 L100 84 L100 92 L28 92 Z", "#D9DDE0", INK, W_IN)
    return add


def zip_line(p, female):
    p.line("M68 14 L68 100", W_IN, shade("#2B3550", -0.4))


def fur_collar(p, female):
    p.path("M42 16 Q66 30 92 16 Q98 6 86 4 Q66 14 48 4 Q36 8 42 16 Z", "#EADBC2", INK, W_IN)


def gold_shine(p, female):
    p.path("M80 20 Q96 36 98 60", "none", "#FFF0B8", 6)
    for x, y, r in ((44, 40, 6), (84, 80, 4.5)):
        p.path(star(x, y, r, 0.35, 4, 0), WHITE, None)


def plates(p, female):
    p.line("M30 56 Q66 64 102 54", W_IN, "#7C858E")
    p.line("M32 80 Q66 88 100 80", W_IN, "#7C858E")
    p.path("M60 26 L74 26 L72 48 L67 54 L62 48 Z", common.GOLD, INK, W_IN)
    for x, y in ((38, 30), (94, 30), (40, 96), (92, 96)):
        p.circle(x, y, 2.6, "#E8ECEF", INK, 1.4)


def astro_panel(p, female):
    p.rect(56, 40, 30, 24, "#D9DDE0", 4, INK, W_IN)
    for i, c in enumerate(("#E5484D", "#3B5BDB", "#3CB371")):
        p.circle(63 + i * 8, 50, 2.8, c, INK, 1.2)
    p.rect(60, 56, 22, 4, "#7C858E", 1, None)
    p.path("M28 90 L102 90", "none", "#3B5BDB", 5)


# id: (torso fill, torso dark, teinte, overlay, collar, parts {part: maker})
def long_sleeve(fill, cuff=None):
    return {"bras_haut": lambda: upper_arm(fill, shade(fill, 0.15), 1.0),
            "avant_bras": lambda: fore_arm(fill, cuff or shade(fill, 0.2), skin=False)}


def trousers(fill, cuff=True, shoe_maker=None):
    parts = {"cuisse": lambda: thigh(fill, shade(fill, 0.15)),
             "tibia": lambda: shin(fill, shade(fill, 0.15), cuff)}
    if shoe_maker:
        parts["chaussure"] = shoe_maker
    return parts


NAVY, FIRE = "#2B3550", "#E9D44A"
ASTRO, STEEL = "#F1F1EE", "#B9C0C8"

OUTFITS = {
    "gilet-jaune": dict(teinte=True, overlay=vest("#E8E03A")),
    "gilet-orange": dict(teinte=True, overlay=vest("#F08A2C")),
    "bleu-travail": dict(fill="#3D5A96", overlay=None,
                         parts={"bras_haut": lambda: upper_arm("#3D5A96", "#2F4A7A"),
                                **trousers("#3D5A96")}),
    "salopette": dict(teinte=True, overlay=bib("#4F74A8"),
                      parts=trousers("#4F74A8")),
    "parka": dict(fill="#4B6E5A", overlay=fur_collar, collar=False, belt=False, pocket=True,
                  parts=long_sleeve("#4B6E5A", "#EADBC2")),
    "combi-cariste": dict(fill="#5E6B73", overlay=bands("#E8E03A"), belt=False,
                          parts={"bras_haut": lambda: upper_arm("#5E6B73", "#4B565D",
                                                                band="#E8E03A"),
                                 **trousers("#5E6B73")}),
    "tablier-cuir": dict(teinte=True, overlay=apron("#8A5A36"), belt=False),
    "combi-camo": dict(fill="#6B7A4A", overlay=camo_spots, pocket=False,
                       parts={"bras_haut": lambda: upper_arm("#6B7A4A", "#56633A"),
                              **trousers("#6B7A4A")}),
    "combi-or": dict(fill="#E7B73C", overlay=gold_shine, pocket=False,
                     parts={"bras_haut": lambda: upper_arm("#E7B73C", "#C99A2E"),
                            **trousers("#E7B73C", shoe_maker=lambda: shoe("#C99A2E", SOLE))}),
    "pompier": dict(fill=NAVY, overlay=bands(FIRE), collar=False, belt=False, pocket=False,
                    whole=True,
                    parts={**long_sleeve(NAVY, FIRE), **trousers(NAVY),
                           "chaussure": lambda: shoe("#26262A", "#141416", laces=False)}),
    "astronaute": dict(fill=ASTRO, overlay=astro_panel, collar=False, belt=False, pocket=False,
                       whole=True,
                       parts={**long_sleeve(ASTRO, "#3B5BDB"), **trousers(ASTRO),
                              "chaussure": lambda: shoe("#E0E2E4", "#7C858E", laces=False,
                                                        cap="#3B5BDB")}),
    "chevalier": dict(fill=STEEL, overlay=plates, collar=False, belt=False, pocket=False,
                      whole=True,
                      parts={**long_sleeve(STEEL, "#8D969E"), **trousers(STEEL, cuff=False),
                             "chaussure": lambda: shoe("#9AA3AB", "#5E666E", laces=False)}),
}
GLOVES = {"astronaute": ("#E0E2E4", "#3B5BDB"), "chevalier": ("#9AA3AB", "#7C858E"),
          "pompier": ("#3A3D44", FIRE)}


def outfit_torso(oid, female):
    o = OUTFITS[oid]
    fill = o.get("fill", CLOTH)
    dark = shade(fill, 0.15) if fill != CLOTH else CLOTH_SHADE
    light = shade(fill, -0.2) if fill != CLOTH else CLOTH_LIGHT
    p = torso(fill, dark, light, female, o.get("collar", True), o.get("belt", True),
              o.get("pocket", True) and o.get("overlay") is None)
    if o.get("overlay"):
        o["overlay"](p, female)
        p.path(torso_shape(female), "none")
    return p


def costume_head(oid):
    p = Pic(*HEAD_SIZE)
    if oid == "pompier":
        head_base(p)
        cheek(p)
        brows(p, "neutre")
        eye(p, "neutre")
        mouth(p, "neutre")
        p.path("M18 66 Q16 12 76 12 Q132 12 130 62 Z", "#E0B64A")
        p.path("M56 14 Q76 6 96 14 L94 62 L58 62 Z", "#F2D27A", INK, W_IN)
        p.path("M10 60 L140 60 Q146 70 136 72 L14 72 Q4 72 10 60 Z", "#C99A2E")
        p.path("M20 72 L20 120 Q30 124 40 118 L40 72 Z", "#3A3D44")
    elif oid == "astronaute":
        p.path("M48 114 L50 146 L104 146 L104 114 Z", ASTRO)
        p.circle(76, 74, 64, "#DCEBF5")
        p.ellipse(80, 78, 44, 46, SKIN, INK, W_OUT)
        p.path("M40 60 Q40 34 70 32 Q96 32 108 46 Q80 40 64 50 Q54 60 52 72 Z", HAIR)
        cheek(p)
        brows(p, "neutre")
        eye(p, "neutre")
        mouth(p, "neutre")
        p.circle(76, 74, 64, "none", INK, W_OUT)
        p.path("M34 46 Q44 22 70 16", "none", WHITE, 7)
        p.path("M120 80 Q118 100 104 116", "none", WHITE, 5)
        p.rect(40, 130, 72, 14, "#D9DDE0", 5, INK, W_IN)
    else:
        p.path("M58 116 L60 146 L94 146 L94 116 Z", "#9AA3AB")
        p.path("M24 76 Q22 14 76 14 Q130 14 128 76 L124 124 Q76 136 28 124 Z", STEEL)
        p.path("M30 74 Q30 28 60 18", "none", "#E8ECEF", 6)
        p.path("M84 66 L128 64 L128 74 L84 76 Z", "#2A2E33", INK, W_IN)
        for y in (88, 98, 108):
            p.line(f"M100 {y} L122 {y}", W_IN, "#5E666E")
        p.line("M76 14 L76 126", W_IN, "#7C858E")
        p.path("M70 16 Q60 -6 84 4 Q104 -6 96 20 Q84 8 70 16 Z", "#C8372D", INK, W_IN)
    return p


# --- carton, folded arms -------------------------------------------------------------------

CARTON_SIZE = (136, 110)


def carton():
    p = Pic(*CARTON_SIZE)
    p.rect(4, 16, 128, 90, common.KRAFT, 6)
    p.rect(8, 20, 26, 82, shade(common.KRAFT, 0.12), 0, None)
    p.path("M4 16 L18 4 L118 4 L132 16 Z", shade(common.KRAFT, -0.2))
    p.line("M4 16 L132 16", W_IN)
    p.line("M98 40 L118 40", W_IN, shade(common.KRAFT, 0.3))
    p.line("M98 48 L114 48", W_IN, shade(common.KRAFT, 0.3))
    p.path("M18 70 L30 60 L42 70 M30 60 L30 88", "none", shade(common.KRAFT, 0.35), 3)
    p.rect(4, 16, 128, 90, "none", 6)
    return p


FOLDED_SIZE = (140, 116)


def folded():
    """The torso with both arms folded over the chest (the shoulders of the torso)."""
    p = torso(size=FOLDED_SIZE, pocket=False)
    p.path(limb(44, 34, 14, 52, 66, 12), CLOTH_SHADE)
    p.path(limb(50, 66, 11, 108, 62, 10), SKIN, role="skin")
    p.path(smooth([(100, 50), (118, 50), (124, 62), (116, 74), (100, 72)]), SKIN, role="skin")
    p.path(limb(84, 32, 15, 82, 74, 13), CLOTH)
    p.path("M70 56 Q84 62 98 56", "none", CLOTH_SHADE, 4)
    p.path(limb(80, 76, 11, 38, 76, 10), SKIN, role="skin")
    p.path(smooth([(42, 64), (26, 66), (22, 78), (30, 88), (44, 86)]), SKIN, role="skin")
    p.line("M32 72 L38 80", W_IN, SKIN_SHADE)
    return p


# --- the rig -------------------------------------------------------------------------------


def entry(name, size, **named):
    return pins(ROOT + name, size, **named)


# Heads and the helmet are drawn at this share of their pictures' size (the recruits' heads,
# drawn on the same grid, keep theirs and look a little bigger).
HEAD_K = 0.85


def scaled(point):
    return tuple(round(v * HEAD_K, 2) for v in point)


def head_entry(name):
    return entry(name, scaled(HEAD_SIZE), **{k: scaled(v) for k, v in HEAD_PINS.items()})


def torso_entry(name, size=TORSO_SIZE):
    return entry(name, size, **TORSO_PINS)


def parts_pictures():
    """Every puppet picture: {name under assets/warehouse/ without extension: Pic}."""
    out = {}
    out[ROOT + "torse"] = torso()
    out[ROOT + "bras-haut"] = upper_arm()
    out[ROOT + "avant-bras"] = fore_arm()
    for form in HANDS:
        out[ROOT + "main-" + form] = hand(form)
    out[ROOT + "cuisse"] = thigh()
    out[ROOT + "tibia"] = shin()
    out[ROOT + "chaussure"] = shoe()
    for face in FACES:
        out[ROOT + "tete-" + face] = head(face)
    out[ROOT + "casque"] = helmet()
    out[ROOT + "carton"] = carton()
    out[ROOT + "bras-croises"] = folded()
    out[ROOT + "objets/barrette-portee"] = ram_stick()
    # the female body
    out[ROOT + "ouvriere/torse"] = torso(female=True)
    for face in FACES:
        out[ROOT + "ouvriere/tete-" + face] = her_head(face)
    for hair in HAIR_STYLES:
        out[ROOT + "ouvriere/coiffure-" + hair] = her_head("neutre", hair)
    for oid, o in OUTFITS.items():
        out[ROOT + f"costumes/{oid}-torse"] = outfit_torso(oid, False)
        out[ROOT + f"costumes/{oid}-f-torse"] = outfit_torso(oid, True)
        for part, maker in o.get("parts", {}).items():
            out[ROOT + f"costumes/{oid}-{part.replace('_', '-')}"] = maker()
        if o.get("whole"):
            out[ROOT + f"costumes/{oid}-tete"] = costume_head(oid)
        if oid in GLOVES:
            fill, cuff = GLOVES[oid]
            for form in HANDS:
                out[ROOT + f"costumes/{oid}-main-{form}"] = hand(form, fill, False, cuff)
    return out


PART_PINS = {
    "bras_haut": (UPPER_SIZE, dict(top=UPPER_TOP, bottom=UPPER_BOTTOM)),
    "avant_bras": (FORE_SIZE, dict(top=FORE_TOP, bottom=FORE_BOTTOM)),
    "cuisse": (THIGH_SIZE, dict(top=THIGH_TOP, bottom=THIGH_BOTTOM)),
    "tibia": (SHIN_SIZE, dict(top=SHIN_TOP, bottom=SHIN_BOTTOM)),
    "chaussure": (SHOE_SIZE, dict(ankle=SHOE_ANKLE)),
}


def hands_entry(prefix):
    out = {}
    for form, (size, wrist, grip, axis) in HANDS.items():
        e = entry(prefix + form, size, wrist=wrist, grip=grip)
        if axis is not None:
            e["axis_deg"] = axis
        out[form] = e
    return out


def costumes_entry():
    out = {}
    her = {"torse": torso_entry("ouvriere/torse"), "teinte_equipe": True,
           "tete": {face: head_entry("ouvriere/tete-" + face) for face in FACES},
           "coiffures": {hair: head_entry("ouvriere/coiffure-" + hair) for hair in HAIR_STYLES}}
    out["ouvriere"] = her
    for oid, o in OUTFITS.items():
        c = {"torse": torso_entry(f"costumes/{oid}-torse")}
        legs = {}
        for part in o.get("parts", {}):
            size, named = PART_PINS[part]
            e = entry(f"costumes/{oid}-{part.replace('_', '-')}", size, **named)
            if part in ("cuisse", "tibia", "chaussure"):
                legs[part] = e
            else:
                c[part] = e
        if legs:
            c["jambes"] = legs
        if o.get("whole"):
            c["tete"] = head_entry(f"costumes/{oid}-tete")
            c["casque"] = False
        if oid in GLOVES:
            c["main"] = hands_entry(f"costumes/{oid}-main-")
        if o.get("teinte"):
            c["teinte_equipe"] = True
        out[oid] = c
        out[oid + "-f"] = {"torse": torso_entry(f"costumes/{oid}-f-torse")}
        if o.get("teinte"):
            out[oid + "-f"]["teinte_equipe"] = True
    # The bare head: no helmet, nothing else changed.
    out["tete-nue"] = {"casque": False}
    return out


def objets_entry():
    out = {}
    for hid, maker in HATS.items():
        p = maker()
        out[hid] = pins("objets/" + hid, (p.w, p.h), anchor=HAT_ANCHOR.get(hid, HELMET_ANCHOR))
        out[hid]["attach"] = "head_top"
        out[hid]["scale"] = HEAD_K
        out[hid]["cache_cheveux"] = True
    for aid, (maker, attach, anchor, extra) in ACCESSORIES.items():
        p = maker()
        e = pins("objets/" + aid, (p.w, p.h), anchor=anchor)
        e["attach"] = attach
        e.update(extra)
        if attach in ("head_top", "eye"):
            e["scale"] = round(e.get("scale", 1.0) * HEAD_K, 3)
            if "offset" in e:
                e["offset"] = [round(v * HEAD_K, 2) for v in e["offset"]]
        out[aid] = e
    out["barrette-portee"] = entry("objets/barrette-portee", (136, 102), anchor=(68, 51))
    out["barrette-portee"]["attach"] = "grip"
    return out


def rig():
    """The puppet's part of the rig's "marionnette" object."""
    return {
        "tete": {face: head_entry("tete-" + face) for face in FACES},
        "casque": entry("casque", scaled(HELMET_SIZE), anchor=scaled(HELMET_ANCHOR)),
        "torse": torso_entry("torse"),
        "bras_haut": entry("bras-haut", UPPER_SIZE, top=UPPER_TOP, bottom=UPPER_BOTTOM),
        "avant_bras": entry("avant-bras", FORE_SIZE, top=FORE_TOP, bottom=FORE_BOTTOM),
        "main": hands_entry("main-"),
        "jambes": {
            "cuisse": entry("cuisse", THIGH_SIZE, top=THIGH_TOP, bottom=THIGH_BOTTOM),
            "tibia": entry("tibia", SHIN_SIZE, top=SHIN_TOP, bottom=SHIN_BOTTOM),
            "chaussure": dict(entry("chaussure", SHOE_SIZE, ankle=SHOE_ANKLE), sole_deg=0),
        },
        "carton": entry("carton", CARTON_SIZE),
        "costumes": costumes_entry(),
        "objets": objets_entry(),
        "poses": {"bras_croises": {"homme": entry("bras-croises", FOLDED_SIZE,
                                                  neck=TORSO_PINS["neck"],
                                                  hip=TORSO_PINS["hip"])}},
        "peaux": {"palette": TONES},
    }


RIG_FILE = pathlib.Path(__file__).resolve().parents[2] / "assets/warehouse/pieces.json"


def write_rig():
    doc = json.loads(RIG_FILE.read_text(encoding="utf-8"))
    doc.setdefault("marionnette", {}).update(rig())
    RIG_FILE.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def rig_is_current():
    shipped = json.loads(RIG_FILE.read_text(encoding="utf-8")).get("marionnette", {})
    return all(shipped.get(key) == value for key, value in rig().items())


def art():
    if not rig_is_current():
        raise SystemExit("puppet: the puppet part of pieces.json is stale; run "
                         "tools/art/puppet.py")
    out = {}
    for name, pic in parts_pictures().items():
        out[f"assets/warehouse/{name}.svg"] = picture(pic)
    out["assets/warehouse/objets/casque-blanc.svg"] = picture(helmet())
    for hid, maker in HATS.items():
        out[f"assets/warehouse/objets/{hid}.svg"] = picture(maker())
    for aid, (maker, _, _, _) in ACCESSORIES.items():
        out[f"assets/warehouse/objets/{aid}.svg"] = picture(maker())
    for oid in OUTFITS:
        out[f"assets/warehouse/objets/{oid}.svg"] = outfit_icon(oid)
    return out


def outfit_icon(oid):
    """The outfit as the wardrobe shows it: its torso, with the head of a whole costume."""
    t = outfit_torso(oid, False)
    if OUTFITS[oid].get("whole"):
        p = Pic(150, 170)
        p.place(t, 9, 64)
        p.place(costume_head(oid), 35, 0, 0.55)
    else:
        p = Pic(132, 116)
        p.place(t, 0, 0)
    return picture(p)


def bitmaps():
    out = {}
    for name, pic in parts_pictures().items():
        if pic.has_skin():
            out[f"assets/warehouse/{name}-peau.png"] = (skin_mask(pic), 0, 0)
    return out


if __name__ == "__main__":
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
    write_rig()
