"""The ghost look: sheets, eyes, boots and gloves of the ghost rig, the mini figures
(workers, guests and recruits) with their team masks, and the ghost and mini parts of
the figure rig assets/warehouse/pieces.json.

Every point the drawing code reads (hems, boot and hand points, eye anchors, pins) is
computed here from the same numbers that draw the pictures, so the rig and the art
cannot drift apart.
"""
import json
import math
import pathlib

import common
from common import num, shade, svg

ROOT = pathlib.Path(__file__).resolve().parents[2]
WAREHOUSE = "assets/warehouse/"
RIG_PATH = WAREHOUSE + "pieces.json"

# The ghost look has its own ink, a shade darker than the kit's.
INK = "#241A14"
OFF_WHITE = "#F4E4CC"
STROKE = 8.0  # outline of a 300 x 340 sheet
DETAIL = 5.0  # inner folds and features
ART_UNIT = 356  # art pixels per figure unit
# The sheet's lower edge rests this many art pixels above the feet; boots fill the gap.
HEM_ABOVE = 34
ANKLE_ABOVE = 38
# Light neutral cloth, so the team tint carries the colour.
CLOTH = "#D9D9D9"
GLOVE = common.CHEESE
BOOT = common.MUTED

SKIN_TONES = {1: "#F6D3B3", 2: "#E9B98E", 3: "#C98B5E", 4: "#8E5A3C"}


# --- small geometry -------------------------------------------------------------------


def pts(points):
    return " ".join(f"{num(x)} {num(y)}" for x, y in points)


def poly(points, closed=True):
    d = "M" + pts(points[:1]) + " L" + pts(points[1:])
    return d + (" Z" if closed else "")


def ellipse_points(cx, cy, rx, ry, n=48, start=0.0, end=2 * math.pi):
    return [(cx + rx * math.cos(start + (end - start) * i / n),
             cy + ry * math.sin(start + (end - start) * i / n)) for i in range(n + 1)]


def clip_below(points, a, b):
    """The polygon cut to the side of the line a-b that lies below it (y down)."""
    (ax, ay), (bx, by) = a, b

    def side(p):
        return (bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax)

    sign = 1 if bx > ax else -1
    out = []
    for i in range(len(points)):
        p, q = points[i], points[(i + 1) % len(points)]
        sp, sq = side(p) * sign, side(q) * sign
        if sp >= 0:
            out.append(p)
        if (sp >= 0) != (sq >= 0):
            t = sp / (sp - sq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


class Shapes:
    """A list of SVG elements with a role each: "cloth" (under the team mask) or "art".

    The picture draws every element in its colours; the team mask draws the same
    elements in order, cloth white and everything else black, so what a later shape
    covers is never counted as cloth.
    """

    def __init__(self):
        self.items = []

    def add(self, tag, attrs, fill="none", stroke=None, width=STROKE, role="art"):
        self.items.append((tag, attrs, fill, stroke, width, role))

    def path(self, d, fill="none", stroke=INK, width=STROKE, role="art"):
        self.add("path", {"d": d}, fill, stroke, width, role)

    def ellipse(self, cx, cy, rx, ry, fill, stroke=INK, width=STROKE, role="art", turn=0.0):
        attrs = {"cx": num(cx), "cy": num(cy), "rx": num(rx), "ry": num(ry)}
        if turn:
            attrs["transform"] = f"rotate({num(turn)} {num(cx)} {num(cy)})"
        self.add("ellipse", attrs, fill, stroke, width, role)

    def line(self, points, stroke=INK, width=DETAIL):
        self.path(poly(points, closed=False), "none", stroke, width)

    def curve(self, d, stroke=INK, width=DETAIL):
        self.path(d, "none", stroke, width)

    def render(self, mask=False):
        out = []
        for tag, attrs, fill, stroke, width, role in self.items:
            if mask:
                cloth = role == "cloth"
                if stroke:
                    stroke = "#FFFFFF" if cloth and fill == "none" else "#000000"
                fill = fill if fill == "none" else ("#FFFFFF" if cloth else "#000000")
            text = " ".join(f'{k}="{v}"' for k, v in attrs.items())
            text += f' fill="{fill}"'
            if stroke:
                text += (f' stroke="{stroke}" stroke-width="{num(width)}"'
                         ' stroke-linecap="round" stroke-linejoin="round"')
            out.append(f"<{tag} {text}/>")
        return out


# --- the ghost sheets -----------------------------------------------------------------


class Sheet:
    """One sheet silhouette: a dome, two sides and a scalloped hem, sampled as points."""

    def __init__(self, width, height, centre, radius, side_end, flare, hem_y, lobes, depth,
                 lift=0.0, squash=1.0):
        self.width, self.height = width, height
        self.cx, self.cy = centre
        self.r = radius
        self.squash = squash  # vertical radius of the dome per horizontal radius
        self.side_end = side_end
        self.flare = flare
        self.hem_y = hem_y
        self.lobes = lobes
        self.depth = depth
        self.lift = lift  # how far the hem's middle sags below its corners (a billowing sheet)
        self.hem = (self.cx, hem_y + lift + depth * 0.5)

    def right(self, y):
        if y <= self.cy:
            dy = (self.cy - y) / self.squash
            return self.cx + math.sqrt(max(self.r * self.r - dy * dy, 0.0))
        k = (y - self.cy) / (self.side_end - self.cy)
        return self.cx + self.r + self.flare * k ** 1.6

    def left(self, y):
        return 2 * self.cx - self.right(y)

    def hem_at(self, x):
        half = self.right(self.side_end) - self.cx
        u = (x - self.left(self.side_end)) / (2 * half)
        sag = self.lift * (1 - ((x - self.cx) / half) ** 2)
        f = (u * self.lobes) % 1.0
        return self.side_end + sag + self.depth * math.sin(math.pi * f)

    def outline(self):
        top = self.cy - self.r * self.squash
        points = []
        steps = 40
        for i in range(steps + 1):  # the dome, left to right
            a = math.pi + math.pi * i / steps
            points.append((self.cx + self.r * math.cos(a),
                           self.cy + self.r * self.squash * math.sin(a)))
        n = 24
        for i in range(1, n + 1):  # the right side, downward
            y = self.cy + (self.side_end - self.cy) * i / n
            points.append((self.right(y), y))
        x0, x1 = self.right(self.side_end), self.left(self.side_end)
        m = self.lobes * 14
        for i in range(1, m + 1):  # the hem, right to left
            x = x0 + (x1 - x0) * i / m
            points.append((x, self.hem_at(x)))
        for i in range(1, n):  # the left side, upward
            y = self.side_end - (self.side_end - self.cy) * i / n
            points.append((self.left(y), y))
        assert top > 0
        return points

    def shade(self, start_y, back):
        """The shaded band along the right side: from start_y down, back px wide at the hem."""
        points = []
        n = 30
        for i in range(n + 1):
            y = start_y + (self.side_end - start_y) * i / n
            points.append((self.right(y), y))
        x0 = self.right(self.side_end)
        xs = x0 - back
        m = 24
        for i in range(1, m + 1):
            x = x0 + (xs - x0) * i / m
            points.append((x, self.hem_at(x)))
        for i in range(n, -1, -1):
            y = start_y + (self.side_end - start_y) * i / n
            k = ((y - start_y) / (self.side_end - start_y)) ** 0.8
            points.append((self.right(y) - back * k, y))
        return points


OPEN_PUPILS = [(28, 32, 12.5, 18.5), (72, 32, 13.5, 19.5)]  # cx, cy, rx, ry around the eyes' box
ROUND_PUPILS = [(27, 32, 16, 17), (74, 32, 17, 18)]
EYES_SIZE = (100, 64)
EYES_ANCHOR = (50, 32)


def pupils(shapes, pupil_list, dx=0.0, dy=0.0, glint=3.6):
    for cx, cy, rx, ry in pupil_list:
        shapes.ellipse(cx + dx, cy + dy, rx, ry, INK, stroke=None)
    for cx, cy, rx, ry in pupil_list:
        shapes.ellipse(cx + dx + rx * 0.35, cy + dy - ry * 0.42, glint, glint, OFF_WHITE,
                       stroke=None)


def sheet_layers(sheet, folds, face):
    """The fill layer, the ink layer and both merged, as three SVG bodies."""
    outline = poly(sheet.outline())
    fill = Shapes()
    fill.path(outline, OFF_WHITE, stroke=None)
    fill.path(poly(sheet.shade(sheet.cy - sheet.r * sheet.squash * 0.55, sheet.r * 0.42)),
              shade(OFF_WHITE, 0.15), stroke=None)
    hx, hy = sheet.cx - sheet.r * 0.52, sheet.cy - sheet.r * sheet.squash * 0.58
    fill.ellipse(hx, hy, sheet.r * 0.22, sheet.r * 0.12, shade(OFF_WHITE, -0.45), stroke=None,
                 turn=-38)
    ink = Shapes()
    ink.path(outline, "none", INK, STROKE)
    for d in folds:
        ink.curve(d)
    face(ink)
    return fill.render(), ink.render()


def rest_sheet():
    return Sheet(300, 340, (150, 128), 120, 312, 12, 312, 4, 20)


def sheets():
    """Each sheet: rig key -> (Sheet, points, folds, face)."""
    rest = rest_sheet()
    eye = (174, 124)
    head_top = (150, 8)
    rest_points = {
        "hem": list(rest.hem),
        "eye": list(eye),
        "head_top": list(head_top),
        "main_haute": [270, 136],
        "main_basse": [266, 226],
        "botte_arriere": [114, 356 - ANKLE_ABOVE - (356 - HEM_ABOVE - rest.hem[1])],
        "botte_avant": [180, 356 - ANKLE_ABOVE - (356 - HEM_ABOVE - rest.hem[1])],
    }
    rest_folds = [
        "M222 166 Q252 190 258 224",
        "M216 312 Q212 292 218 276",
        "M84 312 Q88 296 82 282",
    ]

    def no_face(_ink):
        pass

    puffed = Sheet(320, 340, (160, 122), 114, 292, 36, 292, 5, 18, lift=10)
    # The flared face sits where the drawing would paint eyes on this sheet, so painted eyes
    # cover it exactly.
    p_top = (160, 8)
    flare = (p_top[0] + 0.85 * (eye[0] - head_top[0]), p_top[1] + 0.85 * (eye[1] - head_top[1]))

    def puffed_face(ink):
        # Wide eyes with their whites, a size up from the painted ones, so painted eyes laid
        # over them (a flaring gesture) only darken their middle.
        big = [(flare[0] + (cx - EYES_ANCHOR[0]) * 1.3, flare[1] + (cy - EYES_ANCHOR[1]) * 1.3,
                rx * 1.3, ry * 1.3) for cx, cy, rx, ry in ROUND_PUPILS]
        for cx, cy, rx, ry in big:
            ink.ellipse(cx, cy, rx + 7, ry + 7, OFF_WHITE, INK, 5)
        pupils(ink, big, glint=5.5)
        ink.ellipse(flare[0] + 16, flare[1] + 56, 10, 13, INK, stroke=None)

    squashed = Sheet(340, 280, (170, 150), 142, 250, 16, 250, 4, 16, squash=0.95)
    s_eye = (176, 146)

    def squashed_face(ink):
        for sx, direction in ((s_eye[0] - 30, 1), (s_eye[0] + 30, -1)):
            ink.line([(sx - 17 * direction, s_eye[1] - 16), (sx + 8 * direction, s_eye[1]),
                      (sx - 17 * direction, s_eye[1] + 16)], width=10)
        ink.curve(f"M{num(s_eye[0] - 16)} {num(s_eye[1] + 44)} q8 -8 16 0 q8 8 16 0", width=7)

    puffed_folds = ["M236 150 Q262 170 272 204", "M102 296 Q100 276 108 262",
                    "M218 294 Q222 276 214 262"]
    squashed_folds = ["M254 170 Q286 186 292 214", "M106 252 Q110 238 104 228",
                      "M238 252 Q234 238 240 228"]

    def points_of(sheet, top, extra=None):
        result = {"hem": [num_round(sheet.hem[0]), num_round(sheet.hem[1])],
                  "head_top": list(top)}
        result.update(extra or {})
        return result

    return {
        "drap": (rest, points_of(rest, head_top, rest_points), rest_folds, no_face),
        "drap-gonfle": (puffed, points_of(puffed, p_top, {"main_basse": [292, 214]}),
                        puffed_folds, puffed_face),
        "drap-ecrase": (squashed, points_of(squashed, (170, 8), {"main_basse": [300, 196]}),
                        squashed_folds, squashed_face),
    }


def num_round(v):
    return int(round(v))


# --- eyes, boots, gloves --------------------------------------------------------------


def eyes():
    """Eye pictures by state; only the pupils (and closed lids) are dark."""
    result = {}
    w, h = EYES_SIZE
    s = Shapes()
    pupils(s, OPEN_PUPILS)
    result["ouverts"] = s
    s = Shapes()
    pupils(s, ROUND_PUPILS, glint=4.5)
    result["etonne"] = s
    s = Shapes()
    for cx, cy, rx, _ in OPEN_PUPILS:
        s.curve(f"M{num(cx - rx - 2)} {num(cy + 2)} Q{num(cx)} {num(cy + 9)} "
                f"{num(cx + rx + 2)} {num(cy + 2)}", width=7)
    result["cligne"] = s
    s = Shapes()
    for cx, cy, rx, _ in OPEN_PUPILS:
        s.curve(f"M{num(cx - rx - 3)} {num(cy - 2)} Q{num(cx)} {num(cy + 14)} "
                f"{num(cx + rx + 3)} {num(cy - 2)}", width=7)
        s.line([(cx - rx + 1, cy + 5), (cx - rx - 4, cy + 11)], width=4)
        s.line([(cx + rx - 1, cy + 5), (cx + rx + 4, cy + 11)], width=4)
    result["dort"] = s
    s = Shapes()
    cuts = [((12, 16), (44, 30)), ((56, 30), (90, 15))]
    for (cx, cy, rx, ry), (a, b) in zip(OPEN_PUPILS, cuts):
        body = clip_below(ellipse_points(cx, cy + 1, rx + 1, ry, 40)[:-1], a, b)
        s.path(poly(body), INK, stroke=None)
    for (cx, cy, rx, ry) in OPEN_PUPILS:
        s.ellipse(cx + rx * 0.25, cy + ry * 0.05, 3.4, 3.4, OFF_WHITE, stroke=None)
    result["faches-ouverts"] = s
    return {state: svg(w, h, shapes.render()) for state, shapes in result.items()}


BOOT_SIZE = (96, 68)
BOOT_ANKLE = (34, 26)


def boot():
    s = Shapes()
    sole = BOOT_ANKLE[1] + ANKLE_ABOVE
    s.path(f"M14 8 Q14 4 18 4 L50 4 Q54 4 54 8 L54 {sole - 20} L14 {sole - 20} Z", BOOT)
    s.path(f"M10 {sole - 26} L58 {sole - 26} Q64 {sole - 34} 74 {sole - 32} "
           f"Q92 {sole - 28} 92 {sole - 12} L92 {sole - 4} Q92 {sole} 88 {sole} "
           f"L14 {sole} Q10 {sole} 10 {sole - 4} Z", BOOT)
    s.path(f"M11 {sole - 9} L91 {sole - 9} L91 {sole - 3} Q91 {sole - 1} 88 {sole - 1} "
           f"L14 {sole - 1} Q11 {sole - 1} 11 {sole - 3} Z", shade(BOOT, 0.45), width=0.1,
           stroke=None)
    s.path(f"M10 {sole - 9} L92 {sole - 9}", "none", INK, DETAIL)
    s.ellipse(78, sole - 22, 8, 4.5, shade(BOOT, -0.3), stroke=None, turn=-12)
    s.line([(22, 14), (46, 14)], stroke=common.PANEL, width=4)
    s.line([(22, 24), (46, 24)], stroke=common.PANEL, width=4)
    s.path(f"M14 8 Q14 4 18 4 L50 4 Q54 4 54 8 L54 {sole - 26}", "none", INK, STROKE * 0.9)
    s.path(f"M10 {sole - 26} L58 {sole - 26} Q64 {sole - 34} 74 {sole - 32} "
           f"Q92 {sole - 28} 92 {sole - 12} L92 {sole - 4} Q92 {sole} 88 {sole} "
           f"L14 {sole} Q10 {sole} 10 {sole - 4} Z", "none", INK, STROKE * 0.9)
    return svg(BOOT_SIZE[0], BOOT_SIZE[1], s.render())


HIGH_SIZE = (86, 72)
HIGH_WRIST = (12, 40)
LOW_SIZE = (72, 64)
LOW_WRIST = (16, 24)


def glove_high():
    """The waving glove, fingers forward (+x); the drawing turns it upward."""
    s = Shapes()
    s.path("M4 28 Q4 24 8 24 L22 24 Q26 24 26 28 L26 52 Q26 56 22 56 L8 56 Q4 56 4 52 Z",
           shade(GLOVE, 0.15), width=7)
    s.path("M24 26 Q26 12 38 14 Q44 4 52 10 L56 18 L74 16 Q82 16 82 24 Q82 30 74 31 "
           "L78 32 Q84 34 83 41 Q82 47 75 47 L76 48 Q82 51 79 57 Q76 62 68 60 "
           "L44 60 Q26 60 24 48 Z", GLOVE, width=7)
    s.curve("M58 31 L72 31", width=4)
    s.curve("M58 46 L72 47", width=4)
    s.curve("M44 22 Q48 26 56 24", width=4)
    s.ellipse(40, 26, 7, 3.5, shade(GLOVE, -0.3), stroke=None, turn=-15)
    return svg(HIGH_SIZE[0], HIGH_SIZE[1], s.render())


def glove_low():
    """The glove that holds the carton: a mitten gripping its side, thumb on top."""
    s = Shapes()
    s.path("M3 12 Q3 8 7 8 L18 8 Q22 8 22 12 L22 38 Q22 42 18 42 L7 42 Q3 42 3 38 Z",
           shade(GLOVE, 0.15), width=7)
    s.path("M18 12 Q30 6 44 8 Q62 12 64 30 Q66 48 52 56 Q40 60 28 52 Q18 46 18 36 Z",
           GLOVE, width=7)
    s.path("M30 10 Q34 2 44 4 Q52 7 50 16 Q46 20 38 18 Z", GLOVE, width=6)
    s.curve("M42 30 Q54 30 60 36", width=4)
    s.curve("M38 42 Q50 44 56 50", width=4)
    s.ellipse(30, 22, 6, 3.5, shade(GLOVE, -0.3), stroke=None, turn=-30)
    return svg(LOW_SIZE[0], LOW_SIZE[1], s.render())


# --- the rig --------------------------------------------------------------------------


def picture(name):
    return name + ".png"


def ghost_rig():
    rig = {}
    for key, (sheet, points, folds, face) in sheets().items():
        fill, ink = sheet_layers(sheet, folds, face)
        base = "fantome/" + key
        entry = {"image": picture(base), "size": [sheet.width, sheet.height],
                 "fond": picture(base + "-fond"), "trait": picture(base + "-trait")}
        entry.update(points)
        rig[key] = (entry, {base: fill + ink, base + "-fond": fill, base + "-trait": ink},
                    (sheet.width, sheet.height))
    return rig


def pinned(name, size, pin_name, pin):
    return {"image": picture(name), "size": list(size), pin_name: list(pin)}


def adversary_entries():
    """The adversaries' full-figure pictures, where they exist, at their own size."""
    import re
    entries = {}
    for ident in ADVERSARIES:
        path = ROOT / (WAREHOUSE + "adv-" + ident + ".svg")
        if not path.is_file():
            continue
        head = path.read_text(encoding="utf-8")[:400]
        m = re.search(r'width="([\d.]+)" height="([\d.]+)"', head)
        if not m:
            continue
        entries["adv-" + ident] = {"image": picture("adv-" + ident),
                                   "size": [round(float(m.group(1))), round(float(m.group(2)))]}
    return entries


# The adversaries of the runs, in the model's order.
ADVERSARIES = ["autopilote", "cybertruc", "oiseau", "grogue", "starmane", "roadstair",
               "dogecoine", "dal_brasko", "scalpeur", "orbe", "tchatjpt", "trombi", "ouafeur",
               "carte_graphique", "agent", "tovi_quarn"]


def art():
    import mini
    pictures = {}
    fantome = {}
    for key, (entry, files, _) in ghost_rig().items():
        fantome[key] = entry
        for name, body in files.items():
            w, h = entry["size"]
            pictures[name] = svg(w, h, body)
    fantome["yeux"] = {}
    for state, text in eyes().items():
        name = "fantome/yeux-" + state
        pictures[name] = text
        fantome["yeux"][state] = pinned(name, EYES_SIZE, "anchor", EYES_ANCHOR)
    for key in ("botte-arriere", "botte-avant"):
        pictures["fantome/" + key] = boot()
        fantome[key] = pinned("fantome/" + key, BOOT_SIZE, "ankle", BOOT_ANKLE)
    pictures["fantome/main-haute"] = glove_high()
    fantome["main-haute"] = pinned("fantome/main-haute", HIGH_SIZE, "wrist", HIGH_WRIST)
    pictures["fantome/main-basse"] = glove_low()
    fantome["main-basse"] = pinned("fantome/main-basse", LOW_SIZE, "wrist", LOW_WRIST)

    current = json.loads((ROOT / RIG_PATH).read_text(encoding="utf-8"))
    marionnette = dict(current.get("marionnette", {}))
    marionnette["worker_height_px"] = ART_UNIT
    marionnette["fantome"] = fantome
    minis = mini.rig()
    minis.update(adversary_entries())
    marionnette["mini"] = minis
    result = {WAREHOUSE + name + ".svg": text for name, text in pictures.items()}
    doc = dict(current)
    doc["marionnette"] = marionnette
    result[RIG_PATH] = json.dumps(doc, indent=2, ensure_ascii=False) + "\n"
    return result
