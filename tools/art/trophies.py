"""The adventure's trophy marks (square PNG pictures the puppet wears on its head, back or
torso) and the pictures of the four run items.

A mark is drawn at twice the art size the figure gives it: 64 art px for a head mark,
76 for a mark that takes the helmet's place, 84 on the back, and 1.15 times the torso
picture's larger side on the torso, whose jacket follows the torso's own outline.
"""
import common
from common import shade
from puppet import INK, W_IN, W_OUT, Pic, limb, picture, smooth, star, torso_shape, TORSO_SIZE

TORSO_K = 1.15


def square(side):
    return Pic(side, side)


def cybertruck_helmet():
    p = square(152)
    p.path("M14 118 L30 40 L86 22 L138 60 L140 118 Z", "#B9C2CA", INK, 7)
    p.path("M30 40 L86 22 L96 46 L40 62 Z", "#E8ECEF", INK, 4)
    p.path("M40 62 L96 46 L138 60 L138 82 L44 88 Z", "#2A2E33", INK, 4)
    p.path("M60 78 L128 70", "none", "#7FD3FF", 5)
    p.path("M14 118 L140 118 L140 132 L14 132 Z", "#8D969E", INK, 5)
    return p


def grogue_visor():
    p = square(128)
    p.path("M10 70 Q10 40 64 38 Q118 40 118 70 L112 92 Q64 100 16 92 Z", "#24262B", INK, 6)
    p.path("M22 68 Q64 56 106 68 L102 80 Q64 72 26 80 Z", "#E5484D", INK, 3)
    p.path("M34 66 L94 66", "none", "#FFB3A8", 4)
    p.circle(112, 60, 7, "#9AA3AB", INK, 3)
    return p


def roadstair_jets():
    p = square(168)
    for x in (38, 104):
        p.path(f"M{x} 150 Q{x + 13} 168 {x + 26} 150 Q{x + 20} 136 {x + 13} 130 Q{x + 6} 136 {x}"
               " 150 Z", "#F08A2C", INK, 4)
        p.path(f"M{x + 7} 146 Q{x + 13} 156 {x + 19} 146 Q{x + 13} 138 {x + 7} 146 Z",
               common.CHEESE, None)
        p.rect(x - 6, 24, 38, 96, "#D64545", 14, INK, 7)
        p.rect(x + 2, 34, 8, 70, shade("#D64545", -0.35), 4, None)
        p.path(f"M{x - 2} 116 L{x + 28} 116 L{x + 24} 134 L{x + 2} 134 Z", "#5E666E", INK, 5)
    p.rect(60, 60, 48, 22, "#9AA3AB", 6, INK, 6)
    return p


def orbit_helmet():
    p = square(152)
    p.path("M20 120 Q16 26 76 22 Q136 26 132 120 Z", "#F1F1EE", INK, 7)
    p.path("M40 110 Q36 50 76 46 Q116 50 112 110 Z", "#2B3550", INK, 5)
    p.path("M52 66 Q62 54 76 54", "none", "#8FA3F0", 5)
    p.ellipse(76, 58, 70, 16, "none", "#F6B92B", 6, turn=-12)
    p.circle(132, 44, 8, "#F6B92B", INK, 4)
    p.rect(16, 116, 120, 16, "#D9DDE0", 6, INK, 5)
    return p


def orb_eye():
    p = square(128)
    p.circle(64, 64, 46, "#F4E4CC", INK, 7)
    p.circle(72, 62, 26, "#D64545", INK, 4)
    p.circle(74, 62, 12, "#241A14", None)
    p.circle(80, 54, 5, "#FFFFFF", None)
    p.path("M30 40 Q40 24 58 20", "none", "#FFFFFF", 6)
    return p


def googly_eyes():
    p = square(128)
    p.path("M14 88 Q64 70 114 88", "none", "#3B5BDB", 8)
    for cx, px in ((40, 48), (88, 96)):
        p.circle(cx, 64, 24, "#FFFFFF", INK, 6)
        p.circle(px, 70, 11, "#241A14", None)
        p.circle(px + 4, 66, 3.5, "#FFFFFF", None)
    return p


def torso_mark(fill, trim, details):
    side = TORSO_K * max(TORSO_SIZE)
    px = round(2 * side)
    p = square(px)
    inner = Pic(*TORSO_SIZE)
    inner.path(torso_shape(False), fill, INK, W_OUT)
    details(inner)
    inner.path(torso_shape(False), "none", INK, W_OUT)
    dx = (side - TORSO_SIZE[0]) / 2 * 2
    dy = (side - TORSO_SIZE[1]) / 2 * 2
    p.place(inner, dx, dy, 2.0)
    return p


def leather(p):
    dark = "#241A14"
    p.path("M54 10 L66 60 L80 10 Z", "#E8E6E1", INK, W_IN)
    p.path("M44 10 L30 40 L56 52 L62 60 L54 10 Z", shade(dark, -0.25), INK, W_IN)
    p.path("M86 10 L102 40 L76 52 L70 60 L80 10 Z", shade(dark, -0.25), INK, W_IN)
    p.line("M68 60 L68 104", W_IN, "#9AA3AB")
    p.rect(82, 70, 14, 4, "#9AA3AB", 1, None)
    p.path("M30 96 Q66 102 100 96 L100 108 L32 108 Z", shade(dark, -0.15), INK, W_IN)


def pullover(p):
    p.path("M54 10 Q67 22 80 10 L82 16 Q67 30 52 16 Z", "#8E8A86", INK, W_IN)
    for x in range(38, 100, 10):
        p.line(f"M{x} 28 Q{x + 2} 60 {x} 92", 2.4, "#8E8A86")
    p.path("M30 94 Q66 100 100 94 L100 108 L32 108 Z", "#8E8A86", INK, W_IN)
    for x in range(38, 100, 8):
        p.line(f"M{x} 97 L{x} 106", 2, "#6E6A66")


MARKS = {
    "casque-cybertruc": cybertruck_helmet,
    "visiere-grogue": grogue_visor,
    "reacteurs-roadstair": roadstair_jets,
    "casque-orbite": orbit_helmet,
    "oeil-orbe": orb_eye,
    "yeux-trombi": googly_eyes,
    "veste-cuir": lambda: torso_mark("#3A2A22", None, leather),
    "pull-gris": lambda: torso_mark("#B1ADA8", None, pullover),
}


# --- run items (96 px icons) ---------------------------------------------------------------


def antenna():
    p = Pic(96, 96)
    p.path("M40 60 L30 90 L66 90 L56 60 Z", "#9AA3AB", INK, 4)
    p.path("M16 44 Q30 8 76 14 Q60 58 16 44 Z", "#E8ECEF", INK, 4)
    p.path("M26 40 Q38 18 66 20", "none", "#FFFFFF", 4)
    p.line("M46 30 L66 10", 4)
    p.circle(68, 8, 5, "#E5484D", INK, 3)
    p.path("M74 24 Q84 30 84 42 M80 18 Q92 26 92 42", "none", "#3B5BDB", 4)
    p.rect(44, 52, 10, 10, "#5E666E", 2, INK, 3)
    return p


def foreman_whistle():
    p = Pic(96, 96)
    p.path("M20 16 Q10 40 34 54", "none", "#3B5BDB", 5)
    p.circle(40, 58, 24, common.GOLD, INK, 5)
    p.rect(44, 36, 42, 20, common.GOLD, 6, INK, 5)
    p.circle(40, 58, 9, INK, None)
    p.path("M26 48 Q30 40 38 38", "none", "#FFE7A0", 5)
    p.path("M70 22 L78 14 M82 30 L92 26 M62 16 L64 6", "none", INK, 4)
    return p


def first_aid():
    p = Pic(96, 96)
    p.rect(34, 12, 28, 16, "none", 6, INK, 6)
    p.rect(8, 22, 80, 64, "#E5484D", 12, INK, 5)
    p.path("M40 36 L56 36 L56 48 L68 48 L68 64 L56 64 L56 76 L40 76 L40 64 L28 64 L28 48 L40 48"
           " Z", "#FFFFFF", INK, 4)
    p.path("M16 32 Q16 28 22 28", "none", "#F09A9A", 5)
    return p


def neuro_chip():
    p = Pic(96, 96)
    for i in range(5):
        for side in (0, 1):
            y = 22 + i * 13
            x0, x1 = (6, 22) if side == 0 else (74, 90)
            p.line(f"M{x0} {y} L{x1} {y}", 4, "#C99A2E")
            p.line(f"M{y} {x0} L{y} {x1}", 4, "#C99A2E")
    p.rect(18, 18, 60, 60, "#2B2D31", 8, INK, 5)
    p.rect(30, 30, 36, 36, "#6A5ACD", 6, INK, 3)
    p.path("M38 48 Q44 38 48 48 Q52 58 58 48", "none", "#C8C0FF", 4)
    p.circle(26, 26, 3, "#9AA3AB", None)
    return p


RUN_ITEMS = {"av-antenne": antenna, "av-sifflet": foreman_whistle, "av-trousse": first_aid,
             "av-puce": neuro_chip}


def art():
    return {f"assets/warehouse/objets/{iid}.svg": picture(maker())
            for iid, maker in RUN_ITEMS.items()}


def bitmaps():
    return {f"assets/warehouse/objets/{mid}.png": (picture(maker()), 0, 0)
            for mid, maker in MARKS.items()}
