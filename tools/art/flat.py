"""The flat worker: four body pictures per team, the shoe, the complete outfits, the lone
carton, the RAM stick, the column handle and the small kit pictures (tick, tape, padlock).

Body pictures hold head, torso and arms (the legs are stroked by the game); each is drawn
around its hip pin and head point, which the game reads as fixed numbers, so the head's
centre sits on the head point and the overalls cover the leg tops around the hip pin.
"""
import math

from common import CHEESE, CHEESE_EDGE, GREEN, INK, KRAFT, LINE, MUTED, PANEL, PANEL2, num, shade, svg
from figure_kit import (BLUSH, HAIR, SKIN, TAPE, TEAMS, WHITE, circle, curve_limb, ellipse, eye,
                        group, hand, limb, open_mouth, path, poly, pts, rect, smile, sub)

OW = 6.0  # outline of the body pictures (about 1/40 of their larger side)
SHIRT = "#F6EEE2"
HEAD_R = 56.0

# name, size, hip pin, head point
PIECES = {
    "carry": ("ouvrier-haut", (221, 255), (57.2, 246.0), (80.0, 70.0)),
    "free": ("ouvrier-sans-carton", (127, 249), (56.7, 234.8), (59.4, 67.8)),
    "up": ("ouvrier-bras-leves", (215, 235), (107.05, 225.2), (109.7, 75.3)),
    "down": ("ouvrier-abattu", (139, 247), (59.9, 233.2), (72.1, 68.9)),
}


# Head ------------------------------------------------------------------------------------


def hair_shape(cx, cy, r):
    """A short mop over the top and back of the head with a soft fringe toward the face."""
    outer = []
    for i in range(13):
        a = math.radians(160 + (306 - 160) * i / 12)
        outer.append((cx + math.cos(a) * (r + 3), cy + math.sin(a) * (r + 3)))
    fx, fy = outer[-1]
    d = "M" + pts([(cx - r * 0.9, cy + r * 0.25)]) + " L" + pts(outer)
    d += (f" Q{pts([(cx + r * 0.62, cy - r * 0.38), (cx + r * 0.3, cy - r * 0.48)])}"
          f" Q{pts([(cx + r * 0.12, cy - r * 0.22), (cx - r * 0.05, cy - r * 0.5)])}"
          f" Q{pts([(cx - r * 0.3, cy - r * 0.3), (cx - r * 0.38, cy - r * 0.05)])}"
          f" Q{pts([(cx - r * 0.5, cy + r * 0.2), (cx - r * 0.9, cy + r * 0.25)])} Z")
    return path(d, HAIR, OW)


def head(cx, cy, mood="smile", r=HEAD_R, hair=True, tilt=0.0, skin=SKIN):
    """A worker's head facing +x: ear, skull, hair, eyes, nose, mouth for the mood."""
    e = []
    e.append(ellipse(cx - r * 0.42, cy + r * 0.16, r * 0.17, r * 0.22, skin, OW))
    e.append(ellipse(cx - r * 0.42, cy + r * 0.16, r * 0.07, r * 0.1, shade(skin, 0.15), 0))
    e.append(circle(cx, cy, r, skin, OW))
    e.append(path(f"M{pts([(cx - r * 0.2, cy + r * 0.93)])} Q"
                  f"{pts([(cx + r * 0.5, cy + r * 1.0), (cx + r * 0.9, cy + r * 0.45)])}",
                  "none", OW * 0.0 + 0.01, stroke="none"))
    # a soft shade along the lower back of the skull
    e.append(path(f"M{pts([(cx - r * 0.7, cy + r * 0.62)])} A{num(r * 0.94)} {num(r * 0.94)} 0 0 0 "
                  f"{pts([(cx + r * 0.55, cy + r * 0.74)])} Q{pts([(cx, cy + r * 0.8), (cx - r * 0.7, cy + r * 0.62)])} Z",
                  shade(skin, 0.1), 0))
    if hair:
        e.append(hair_shape(cx, cy, r))
    fx, fy = cx + r * 0.5, cy + r * 0.14  # front eye (the tears start here)
    bx, by = cx + r * 0.02, cy + r * 0.12
    er = r * 0.13
    if mood == "joy":
        e += eye(bx, by, er, mood="happy", outline=OW)
        e += eye(fx, fy, er, mood="happy", outline=OW)
        e += open_mouth(cx + r * 0.42, cy + r * 0.45, r * 0.46, r * 0.34, OW)
        e.append(ellipse(cx + r * 0.72, cy + r * 0.36, r * 0.15, r * 0.12, BLUSH, 0,
                         extra=' fill-opacity="0.3"'))
    elif mood == "sad":
        e += eye(bx, by + 3, er, look=(0.3, 0.9), outline=OW)
        e += eye(fx, fy + 3, er, look=(0.3, 0.9), outline=OW)
        e.append(path(f"M{pts([(bx - er * 1.3, by - er * 1.9)])} L{pts([(bx + er * 1.1, by - er * 2.8)])}",
                      "none", OW * 0.8))
        e.append(path(f"M{pts([(fx - er * 1.0, fy - er * 2.8)])} L{pts([(fx + er * 1.3, fy - er * 1.9)])}",
                      "none", OW * 0.8))
        e.append(path(f"M{pts([(cx + r * 0.26, cy + r * 0.58)])} Q"
                      f"{pts([(cx + r * 0.43, cy + r * 0.44), (cx + r * 0.6, cy + r * 0.58)])}",
                      "none", OW * 0.8))
    else:
        look = (0.5, 0.1) if mood == "effort" else (0.3, 0.0)
        e += eye(bx, by, er, look=look, outline=OW)
        e += eye(fx, fy, er, look=look, outline=OW)
        if mood == "effort":
            e.append(path(f"M{pts([(fx - er * 1.2, fy - er * 2.3)])} L{pts([(fx + er * 1.3, fy - er * 2.6)])}",
                          "none", OW * 0.8))
            e.append(smile(cx + r * 0.44, cy + r * 0.5, r * 0.3, r * 0.1, OW))
        else:
            e.append(smile(cx + r * 0.44, cy + r * 0.48, r * 0.34, r * 0.2, OW))
        e.append(ellipse(cx + r * 0.74, cy + r * 0.4, r * 0.14, r * 0.09, BLUSH, 0,
                         extra=' fill-opacity="0.3"'))
    # nose on the facing side
    e.append(ellipse(cx + r * 0.93, cy + r * 0.3, r * 0.11, r * 0.1, skin, OW * 0.8))
    if tilt:
        return sub(e, f"rotate({num(tilt)} {num(cx)} {num(cy + r)})")
    return e


# Torso -----------------------------------------------------------------------------------


def torso(cx_top, cx_bottom, top, bottom, half_top, half_bottom, cloth, stoop=0.0):
    """A rounded shirt torso with team overalls (bib, straps and pocket) over it."""
    e = []
    x0t, x1t = cx_top - half_top + stoop, cx_top + half_top + stoop
    x0b, x1b = cx_bottom - half_bottom, cx_bottom + half_bottom
    d = (f"M{pts([(x0t, top + 22)])} Q{pts([(x0t + 2, top), (cx_top + stoop, top - 2)])} "
         f"Q{pts([(x1t - 2, top), (x1t, top + 22)])} L{pts([(x1b + 2, bottom - 12)])} "
         f"Q{pts([(x1b + 2, bottom), (x1b - 12, bottom)])} L{pts([(x0b + 12, bottom)])} "
         f"Q{pts([(x0b - 2, bottom), (x0b - 2, bottom - 12)])} Z")
    e.append(path(d, SHIRT, OW))
    # overalls: bib from chest down, trousers across the hips
    bib_top = top + (bottom - top) * 0.36
    wt = half_top * 0.62
    bx0 = cx_top + stoop * 0.5 - wt + (cx_bottom - cx_top) * 0.36
    bx1 = bx0 + 2 * wt
    trouser = bottom - (bottom - top) * 0.3
    d = (f"M{pts([(bx0, bib_top)])} L{pts([(bx1, bib_top)])} L{pts([(bx1 + 4, trouser)])} "
         f"L{pts([(x1b + 2, trouser + 4)])} L{pts([(x1b + 2, bottom - 12)])} "
         f"Q{pts([(x1b + 2, bottom), (x1b - 12, bottom)])} L{pts([(x0b + 12, bottom)])} "
         f"Q{pts([(x0b - 2, bottom), (x0b - 2, bottom - 12)])} L{pts([(x0b - 1, trouser + 4)])} "
         f"L{pts([(bx0 - 4, trouser)])} Z")
    e.append(path(d, cloth, OW))
    # a shade down the back and a highlight on the bib
    e.append(rect(x0b + 4, trouser + 10, 12, bottom - trouser - 16, shade(cloth, 0.18), 5, 0))
    e.append(rect(bx0 + 6, bib_top + 6, 6, (trouser - bib_top) * 0.6, shade(cloth, -0.28), 3, 0))
    # straps over the shoulders with their buttons
    e.append(path(f"M{pts([(bx0 + 6, bib_top + 2)])} L{pts([(x0t + 10 + stoop * 0.3, top + 6)])}",
                  "none", 14, stroke=INK))
    e.append(path(f"M{pts([(bx0 + 6, bib_top + 2)])} L{pts([(x0t + 10 + stoop * 0.3, top + 6)])}",
                  "none", 8, stroke=cloth))
    e.append(path(f"M{pts([(bx1 - 6, bib_top + 2)])} L{pts([(x1t - 10 + stoop * 0.6, top + 4)])}",
                  "none", 14, stroke=INK))
    e.append(path(f"M{pts([(bx1 - 6, bib_top + 2)])} L{pts([(x1t - 10 + stoop * 0.6, top + 4)])}",
                  "none", 8, stroke=cloth))
    e.append(circle(bx0 + 7, bib_top + 7, 4.5, CHEESE, 3))
    e.append(circle(bx1 - 7, bib_top + 7, 4.5, CHEESE, 3))
    # chest pocket
    pw = (bx1 - bx0) * 0.46
    px = (bx0 + bx1) / 2 - pw / 2 + 4
    e.append(path(f"M{pts([(px, bib_top + 18)])} L{pts([(px + pw, bib_top + 18)])} "
                  f"L{pts([(px + pw - 2, bib_top + 18 + pw * 0.7)])} L{pts([(px + 2, bib_top + 18 + pw * 0.7)])} Z",
                  shade(cloth, 0.1), OW * 0.6))
    return e


def sleeve_arm(shoulder, elbow, wrist, outline=OW, sleeve=SHIRT, width=26):
    """Upper arm in the shirt's short sleeve, forearm in skin."""
    e = limb([shoulder, elbow, wrist], width - 4, SKIN, outline)
    mx, my = shoulder[0] + (elbow[0] - shoulder[0]) * 0.75, shoulder[1] + (elbow[1] - shoulder[1]) * 0.75
    e += limb([shoulder, (mx, my)], width + 2, sleeve, outline)
    return e


# Cartons ---------------------------------------------------------------------------------


def carried_carton(x, y, w, h):
    """The carton held in front of the chest: a kraft face, a lid seam and a tape strip."""
    e = [rect(x, y, w, h, KRAFT, 8, OW)]
    e.append(rect(x + 6, y + h - 18, w - 12, 12, shade(KRAFT, 0.14), 5, 0))
    e.append(path(f"M{pts([(x + 4, y + 20)])} L{pts([(x + w - 4, y + 20)])}", "none", OW * 0.6))
    e.append(rect(x + w * 0.42, y + 2, w * 0.16, 17, shade(KRAFT, -0.3), 0, 0))
    e.append(path(f"M{pts([(x + w * 0.42, y + 3)])} L{pts([(x + w * 0.42, y + 19)])} "
                  f"M{pts([(x + w * 0.58, y + 3)])} L{pts([(x + w * 0.58, y + 19)])}",
                  "none", OW * 0.4, stroke=shade(KRAFT, 0.3)))
    # "this way up" arrows printed on the side
    ax, ay = x + w * 0.7, y + h * 0.5
    for dx in (0, 16):
        e.append(path(f"M{pts([(ax + dx, ay + 14)])} L{pts([(ax + dx, ay - 6)])} "
                      f"M{pts([(ax + dx - 6, ay)])} L{pts([(ax + dx, ay - 7)])} L{pts([(ax + dx + 6, ay)])}",
                      "none", 3.5, stroke=shade(KRAFT, 0.38)))
    return e


# The four body pictures ------------------------------------------------------------------


def body_carry(cloth, outfit=None):
    (hx, hy) = PIECES["carry"][3]
    e = []
    suit = outfit["suit"] if outfit else SHIRT
    cloth_ = outfit["cloth"] if outfit else cloth
    if outfit and outfit.get("back"):
        e += outfit["back"]
    # far hand behind the carton's far edge
    e += hand(209, 196, 13, OW)
    if outfit:
        e += outfit["torso"]
    else:
        e += torso(66, 57, 128, 253, 35, 38, cloth)
    e += carried_carton(94, 120, 118, 96)
    if outfit:
        e += limb([(74, 146), (86, 192), (122, 200)], 24, outfit["arm"], OW)
        e += hand(126, 198, 14, OW, outfit.get("glove", SKIN), thumb=-1.9)
    else:
        e += sleeve_arm((72, 146), (86, 192), (122, 200))
        e += hand(126, 198, 14, OW, thumb=-1.9)
    if outfit:
        e += outfit["head"]
    else:
        e += head(hx, hy, "effort")
    return e


def body_free(cloth):
    (hx, hy) = PIECES["free"][3]
    e = []
    e += sleeve_arm((40, 140), (30, 180), (30, 214))
    e += hand(30, 218, 13, OW)
    e += torso(60, 56.7, 126, 243, 34, 36, cloth)
    e += sleeve_arm((76, 142), (90, 184), (100, 212))
    e += hand(102, 217, 14, OW, thumb=-1.4)
    e += head(hx, hy, "smile")
    return e


def body_up(cloth):
    (hx, hy) = PIECES["up"][3]
    e = []
    e += sleeve_arm((86, 146), (54, 108), (34, 52))
    e += hand(32, 42, 15, OW, thumb=2.6)
    e += torso(109, 107, 130, 234, 34, 36, cloth)
    e += sleeve_arm((134, 146), (166, 108), (184, 52))
    e += hand(186, 42, 15, OW, thumb=0.4)
    e += head(hx, hy, "joy")
    return e


def body_down(cloth):
    (hx, hy) = PIECES["down"][3]
    e = []
    e += sleeve_arm((38, 146), (30, 186), (34, 222))
    e += hand(35, 226, 13, OW)
    e += torso(66, 59.9, 130, 241, 33, 36, cloth, stoop=4)
    e += sleeve_arm((84, 148), (94, 190), (98, 220))
    e += hand(99, 226, 14, OW)
    e += head(hx, hy, "sad", tilt=10)
    return e


BODIES = {"carry": body_carry, "free": body_free, "up": body_up, "down": body_down}


def body_picture(key, cloth):
    name, (w, h), _, _ = PIECES[key]
    return svg(w, h, [group(BODIES[key](cloth), OW)])


# Shoe ------------------------------------------------------------------------------------


def shoe():
    """A work boot tilted so that the game's rest turn lays its sole flat; ankle at the pin."""
    e = []
    # local frame: ankle at the origin, sole 20 px below, toe toward +x
    d = ("M-13 -10 Q-14 4 -15 10 Q-17 20 -9 20 L34 20 Q42 20 41 13 Q40 5 30 3 "
         "Q18 0 11 -6 Q0 -14 -13 -10 Z")
    e.append(path(d, "#7A4E2E", 4.5))
    e.append(path("M-15 14 L40 14 Q42 20 34 20 L-9 20 Q-17 20 -15 14 Z", "#3A281B", 0))
    e.append(path("M-15 14 L40 14", "none", 3))
    e.append(path("M22 3 Q32 5 35 11", "none", 2.6, stroke="#8A5E3C"))
    e.append(path("M-7 -6 Q-8 2 -9 8", "none", 3, stroke="#8A5E3C"))
    e.append(path("M3 -6 L9 0 M9 -8 L15 -2", "none", 2.6, stroke="#C9A27A"))
    return svg(74, 53, [group(e, 4.5, "translate(22.8 19.2) rotate(-30)")])


# Complete outfits (light neutrals: the game tints them with the team's light colour) -------

NEUTRAL = "#F4F4F2"
NEUTRAL2 = "#D9D9D6"
NEUTRAL3 = "#B9B9B5"


def outfit_torso(top=128, bottom=253, cx_top=66, cx_bottom=57, half_top=37, half_bottom=40,
                 fill=NEUTRAL):
    x0t, x1t = cx_top - half_top, cx_top + half_top
    x0b, x1b = cx_bottom - half_bottom, cx_bottom + half_bottom
    d = (f"M{pts([(x0t, top + 22)])} Q{pts([(x0t + 2, top), (cx_top, top - 2)])} "
         f"Q{pts([(x1t - 2, top), (x1t, top + 22)])} L{pts([(x1b + 2, bottom - 12)])} "
         f"Q{pts([(x1b + 2, bottom), (x1b - 12, bottom)])} L{pts([(x0b + 12, bottom)])} "
         f"Q{pts([(x0b - 2, bottom), (x0b - 2, bottom - 12)])} Z")
    return path(d, fill, OW)


def pompier():
    hx, hy = PIECES["carry"][3]
    t = [outfit_torso()]
    # reflective bands and the coat's clasps
    for y in (196, 226):
        t.append(path(f"M{pts([(21, y)])} L{pts([(98, y - 3)])}", "none", 16, stroke=INK))
        t.append(path(f"M{pts([(21, y)])} L{pts([(98, y - 3)])}", "none", 10, stroke=NEUTRAL3))
        t.append(path(f"M{pts([(21, y)])} L{pts([(98, y - 3)])}", "none", 3.5, stroke=WHITE))
    t.append(path("M62 132 L60 248", "none", OW * 0.6))
    for y in (152, 172, 212):
        t.append(rect(64, y - 3, 10, 6, NEUTRAL3, 2, 3))
    t.append(path("M34 130 Q62 150 96 128", "none", OW * 0.6))
    h = head(hx, hy, "effort", hair=False)
    # helmet: dome with a ridge, a long back brim and a badge
    h.append(path(f"M{pts([(hx - 62, hy - 2)])} Q{pts([(hx - 58, hy - 66), (hx + 2, hy - 68)])} "
                  f"Q{pts([(hx + 58, hy - 64), (hx + 62, hy - 8)])} Z", NEUTRAL, OW))
    h.append(path(f"M{pts([(hx - 2, hy - 67)])} Q{pts([(hx + 20, hy - 40), (hx + 16, hy - 6)])}",
                  "none", 12, stroke=INK))
    h.append(path(f"M{pts([(hx - 2, hy - 67)])} Q{pts([(hx + 20, hy - 40), (hx + 16, hy - 6)])}",
                  "none", 6, stroke=NEUTRAL2))
    h.append(path(f"M{pts([(hx - 84, hy + 12)])} Q{pts([(hx - 70, hy - 8), (hx - 20, hy - 6)])} "
                  f"L{pts([(hx + 70, hy - 8)])} Q{pts([(hx + 76, hy)])} {pts([(hx + 66, hy + 4)])} "
                  f"L{pts([(hx - 20, hy + 6)])} Q{pts([(hx - 60, hy + 8), (hx - 84, hy + 12)])} Z",
                  NEUTRAL2, OW))
    h.append(path(f"M{pts([(hx + 34, hy - 46)])} L{pts([(hx + 50, hy - 34)])} L{pts([(hx + 46, hy - 14)])} "
                  f"L{pts([(hx + 28, hy - 14)])} L{pts([(hx + 24, hy - 34)])} Z", CHEESE, OW * 0.7))
    h.append(circle(hx + 37, hy - 28, 5, CHEESE_EDGE, 0))
    h.append(path(f"M{pts([(hx - 40, hy - 40)])} Q{pts([(hx - 30, hy - 56), (hx - 12, hy - 58)])}",
                  "none", 5, stroke=WHITE))
    return {"suit": NEUTRAL, "cloth": NEUTRAL, "torso": t, "arm": NEUTRAL, "glove": NEUTRAL3,
            "head": h}


def astronaute():
    hx, hy = PIECES["carry"][3]
    back = [rect(4, 132, 40, 96, NEUTRAL2, 12, OW), rect(10, 150, 28, 10, NEUTRAL3, 3, OW * 0.6),
            rect(10, 168, 28, 10, NEUTRAL3, 3, OW * 0.6)]
    t = [outfit_torso(half_top=38, half_bottom=41)]
    t.append(rect(46, 160, 36, 30, NEUTRAL2, 6, OW * 0.8))
    t.append(circle(56, 170, 4.5, "#E5484D", 0))
    t.append(circle(70, 170, 4.5, GREEN, 0))
    t.append(rect(52, 179, 24, 5, NEUTRAL3, 2, 0))
    t.append(path("M20 232 Q58 242 98 230", "none", OW * 0.6))
    t.append(path("M36 132 Q64 146 94 130", "none", 14, stroke=INK))
    t.append(path("M36 132 Q64 146 94 130", "none", 8, stroke=NEUTRAL3))
    h = []
    h.append(circle(hx, hy + 2, 66, "#EEF1F2", OW))
    # a mirrored visor over the face, with the warehouse's lights in it
    h.append(path(f"M{pts([(hx - 44, hy - 6)])} Q{pts([(hx - 40, hy - 44), (hx + 6, hy - 46)])} "
                  f"Q{pts([(hx + 56, hy - 44), (hx + 58, hy + 4)])} Q{pts([(hx + 56, hy + 44), (hx + 8, hy + 46)])} "
                  f"Q{pts([(hx - 40, hy + 44), (hx - 44, hy - 6)])} Z", "#565C69", OW))
    h.append(path(f"M{pts([(hx - 30, hy + 20)])} Q{pts([(hx + 10, hy + 36), (hx + 48, hy + 12)])} "
                  f"Q{pts([(hx + 40, hy + 38), (hx + 6, hy + 40)])} Q{pts([(hx - 26, hy + 36), (hx - 30, hy + 20)])} Z",
                  "#7C8391", 0))
    h.append(path(f"M{pts([(hx + 16, hy - 30)])} Q{pts([(hx + 40, hy - 30), (hx + 48, hy - 8)])}",
                  "none", 6, stroke="#F4F4F2"))
    h.append(circle(hx + 26, hy - 8, 4, "#F4F4F2", 0))
    # glass: a broad highlight and a small glint
    h.append(path(f"M{pts([(hx - 46, hy - 22)])} Q{pts([(hx - 34, hy - 52), (hx - 2, hy - 58)])}",
                  "none", 8, stroke=WHITE, extra=' stroke-opacity="0.9"'))
    h.append(circle(hx + 40, hy - 40, 5, WHITE, 0))
    h.append(path(f"M{pts([(hx - 64, hy + 20)])} A66 66 0 0 0 {pts([(hx + 58, hy + 34)])}",
                  "none", 12, stroke=INK))
    h.append(path(f"M{pts([(hx - 64, hy + 20)])} A66 66 0 0 0 {pts([(hx + 58, hy + 34)])}",
                  "none", 6, stroke=NEUTRAL3))
    return {"suit": NEUTRAL, "cloth": NEUTRAL, "torso": t, "arm": NEUTRAL, "glove": NEUTRAL2,
            "head": h, "back": back}


def chevalier():
    hx, hy = PIECES["carry"][3]
    t = [outfit_torso(fill=NEUTRAL2)]
    # breastplate, belt and tassets
    t.append(path("M30 140 Q64 128 98 138 L96 200 Q62 214 28 202 Z", NEUTRAL, OW * 0.8))
    t.append(path("M40 150 Q52 146 58 148", "none", 5, stroke=WHITE))
    t.append(rect(20, 206, 80, 14, NEUTRAL3, 4, OW * 0.8))
    t.append(rect(52, 208, 14, 10, CHEESE, 2, OW * 0.5))
    for x in (22, 46, 70):
        t.append(rect(x, 222, 24, 28, NEUTRAL, 5, OW * 0.7))
    # shoulder plate
    t.append(path("M46 142 Q60 122 92 132 Q96 150 84 162 Q64 154 46 142 Z", NEUTRAL, OW * 0.8))
    h = []
    # plume behind the helm
    h.append(path(f"M{pts([(hx - 20, hy - 56)])} Q{pts([(hx - 60, hy - 92), (hx - 96, hy - 40)])} "
                  f"Q{pts([(hx - 70, hy - 50), (hx - 58, hy - 30)])} Q{pts([(hx - 50, hy - 60), (hx - 20, hy - 56)])} Z",
                  "#E6A0A0", OW))
    h.append(path(f"M{pts([(hx - 30, hy - 62)])} Q{pts([(hx - 60, hy - 78), (hx - 80, hy - 50)])}",
                  "none", 4, stroke=WHITE))
    # helm: rounded bucket with a visor slit and breathing holes
    h.append(path(f"M{pts([(hx - 58, hy + 40)])} L{pts([(hx - 60, hy - 10)])} "
                  f"Q{pts([(hx - 58, hy - 62), (hx, hy - 64)])} Q{pts([(hx + 58, hy - 62), (hx + 62, hy - 10)])} "
                  f"L{pts([(hx + 60, hy + 40)])} Q{pts([(hx, hy + 66), (hx - 58, hy + 40)])} Z",
                  NEUTRAL, OW))
    h.append(path(f"M{pts([(hx - 4, hy - 62)])} L{pts([(hx - 4, hy + 50)])}", "none", OW * 0.6))
    h.append(rect(hx - 30, hy - 2, 88, 22, "#4A3A30", 10, OW * 0.8))
    h += eye(hx + 10, hy + 9, 6.5, look=(0.6, 0), outline=OW)
    h += eye(hx + 38, hy + 9, 6.5, look=(0.6, 0), outline=OW)
    for i in range(3):
        h.append(circle(hx + 26 + i * 11, hy + 38 - i * 2, 3, INK, 0))
    h.append(path(f"M{pts([(hx - 44, hy - 30)])} Q{pts([(hx - 36, hy - 48), (hx - 18, hy - 52)])}",
                  "none", 6, stroke=WHITE))
    return {"suit": NEUTRAL, "cloth": NEUTRAL, "torso": t, "arm": NEUTRAL2, "glove": NEUTRAL3,
            "head": h}


OUTFITS = {"pompier": pompier, "astronaute": astronaute, "chevalier": chevalier}


# Lone carton, RAM stick ------------------------------------------------------------------


def carton_seul():
    """A kraft carton standing on the floor, its top flaps open, no tape."""
    o = 3.6
    e = []
    # back flaps rising behind the opening
    e.append(poly([(22, 34), (34, 8), (104, 8), (112, 34)], shade(KRAFT, 0.12), o))
    # front box face and side face
    e.append(poly([(6, 40), (100, 40), (100, 106), (6, 106)], KRAFT, o))
    e.append(poly([(100, 40), (130, 28), (130, 92), (100, 106)], shade(KRAFT, 0.16), o))
    # the opening and the open front/side flaps
    e.append(poly([(6, 40), (100, 40), (130, 28), (36, 28)], "#7D5A37", o))
    e.append(poly([(6, 40), (100, 40), (104, 58), (3, 58)], shade(KRAFT, -0.12), o))
    e.append(poly([(100, 40), (130, 28), (134, 48), (106, 60)], shade(KRAFT, -0.04), o))
    # highlight along the front's top, seam and a printed handle hole
    e.append(rect(16, 70, 44, 5, shade(KRAFT, -0.28), 2, 0))
    e.append(rect(30, 82, 40, 12, shade(KRAFT, 0.34), 6, 0))
    e.append(path("M100 64 L100 106", "none", o * 0.7))
    return svg(136, 110, [group(e, o)])


def barrette_ram():
    """A RAM stick on a 96 px grid: board (4, 26, 88, 48), chip plate in its top 40."""
    e = []
    board = "#2F8F5B"
    e.append(path("M6 26 L90 26 Q92 26 92 28 L92 66 L4 66 L4 28 Q4 26 6 26 Z", board, 1.6))
    e.append(rect(4, 60, 88, 6, shade(board, 0.2), 0, 0))
    for i in range(4):
        x = 9 + i * 21
        e.append(rect(x, 31, 16, 24, "#24262B", 2, 1.4))
        e.append(rect(x + 3, 34, 6, 3, "#4A4E57", 1, 0))
    for i in range(4):
        e.append(rect(10 + i * 21, 57, 12, 2, "#9BD3AE", 0, 0))
    # contact fingers under the plate, with the notch
    e.append(rect(4, 66, 88, 8, "#C99A2E", 0, 1.2))
    for i in range(21):
        x = 6 + i * 4
        if 44 <= x <= 50:
            continue
        e.append(rect(x, 67, 2.4, 6, GOLD_LIGHT, 0, 0))
    e.append(rect(45, 66, 6, 8, "#FFFFFF", 0, 0, extra=' fill-opacity="0"'))
    e.append(path("M45 74 L45 69 Q48 66 51 69 L51 74", "#14532D", 1.2))
    return svg(96, 96, [group(e, 1.6)])


GOLD_LIGHT = "#F4D27A"


# Column handle ---------------------------------------------------------------------------


def grip(body, dark, light):
    """A fat rounded knob with finger grooves; colours chosen by the caller."""
    o = 7.0
    e = []
    e.append(rect(10, 10, 254, 199, body, 70, o))
    e.append(rect(28, 150, 218, 42, dark, 21, 0))
    e.append(rect(40, 28, 120, 26, light, 13, 0))
    for i, x in enumerate((82, 118, 156, 192)):
        e.append(path(f"M{num(x)} 70 L{num(x)} 150", "none", 20, stroke=dark))
        e.append(path(f"M{num(x - 6)} 74 L{num(x - 6)} 144", "none", 5, stroke=light))
    return svg(274, 219, [group(e, o)])


def manche_tige():
    """The handle's shaft, stretched up to the board: a steel rod with side shading."""
    e = [rect(4, -4, 75, 168, "#9CA3AD", 0, 6),
         rect(10, -4, 14, 168, "#C8CDD4", 0, 0),
         rect(54, -4, 18, 168, "#7C838D", 0, 0),
         rect(30, -4, 6, 168, "#E4E7EB", 0, 0)]
    return svg(83, 160, [group(e, 6)])


def croix_ruban():
    """Two crossed strips of tape with torn, toothed ends: the column is locked."""
    e = []
    for angle in (45, -45):
        d = ["M-52 -13"]
        pts_ = [(-52 + (4 if i % 2 else 0), -13 + 26 * i / 6) for i in range(7)]
        d = "M" + pts([(-52, -13), (52, -13)])
        d += " L" + pts([(52 + (5 if i % 2 else 0), -13 + 26 * i / 6) for i in range(1, 7)])
        d += " L" + pts([(-52, 13)])
        d += " L" + pts([(-52 - (5 if i % 2 else 0), 13 - 26 * i / 6) for i in range(1, 7)]) + " Z"
        strip = [path(d, TAPE, 4.5),
                 rect(-44, -9, 88, 4, shade(TAPE, -0.4), 2, 0, extra=' fill-opacity="0.8"'),
                 rect(-46, 7, 92, 4, shade(TAPE, 0.2), 0, 0, extra=' fill-opacity="0.6"')]
        e.append(sub(strip, f"translate(64 64) rotate({angle})"))
    return svg(128, 128, [group(e, 4.5)])


# Kit pictures ----------------------------------------------------------------------------


def coche():
    """A cream tick with a thick ink edge, drawn over a coloured disc by the kit."""
    d = "M13 34 L27 48 L52 17"
    e = [path(d, "none", 17), path(d, "none", 9, stroke=PANEL)]
    return svg(64, 64, [group(e, 17)])


def ruban():
    """A strip of masking tape with torn teeth at both ends (wide band, 200 x 48)."""
    bite = 7
    top, bottom = 5, 43
    right = [(200 - bite if i % 2 == 0 else 200 - 1, top + (bottom - top) * i / 10) for i in range(1, 10)]
    left = [(bite if i % 2 == 0 else 1, top + (bottom - top) * i / 10) for i in range(9, 0, -1)]
    outline = [(bite, top), (200 - bite, top)] + right + [(200 - bite, bottom), (bite, bottom)] + left
    e = [poly(outline, TAPE, 0, extra=' fill-opacity="0.92"'),
         rect(bite + 4, top + 5, 200 - 2 * bite - 8, 5, shade(TAPE, -0.4), 2.5, 0,
              extra=' fill-opacity="0.7"'),
         rect(bite, bottom - 6, 200 - 2 * bite, 6, shade(TAPE, 0.2), 0, 0, extra=' fill-opacity="0.5"')]
    # the paper's faint fibres
    for x in (46, 98, 152):
        e.append(path(f"M{x} {top + 12} L{x + 10} {bottom - 10}", "none", 1.5,
                      stroke=shade(TAPE, 0.12), extra=' stroke-opacity="0.5"'))
    return svg(200, 48, [group(e, 0)])


def cadenas():
    """A padlock: a steel shackle over a gold body with a keyhole."""
    o = 4.0
    e = [path("M20 30 L20 20 Q20 6 32 6 Q44 6 44 20 L44 30", "none", 15),
         path("M20 30 L20 20 Q20 6 32 6 Q44 6 44 20 L44 30", "none", 7, stroke="#B9BEC6"),
         rect(10, 28, 44, 32, "#F6B92B", 8, o),
         rect(14, 50, 36, 6, shade("#F6B92B", 0.18), 3, 0),
         rect(15, 32, 14, 4, shade("#F6B92B", -0.35), 2, 0),
         circle(32, 41, 5, INK, 0),
         path("M32 42 L32 51", "none", 5)]
    return svg(64, 64, [group(e, o)])


def art():
    out = {}
    base = "assets/warehouse/"
    for key, (name, _, _, _) in PIECES.items():
        for team, cloth in TEAMS.items():
            out[f"{base}{name}-{team}.svg"] = body_picture(key, cloth)
    out[base + "ouvrier-chaussure.svg"] = shoe()
    for item, make in OUTFITS.items():
        out[f"{base}skins/{item}.svg"] = svg(221, 255, [group(body_carry(None, make()), OW)])
    out[base + "carton-seul.svg"] = carton_seul()
    out[base + "objets/barrette-ram.svg"] = barrette_ram()
    out[base + "manche-tige.svg"] = manche_tige()
    out[base + "manche-poignee-gris.svg"] = grip("#9A9A9A", "#818181", "#B4B4B4")
    for team, cloth in TEAMS.items():
        out[f"{base}manche-poignee-{team}.svg"] = grip(cloth, shade(cloth, 0.18), shade(cloth, -0.3))
    out[base + "croix-ruban.svg"] = croix_ruban()
    out[base + "ui/coche.svg"] = coche()
    out[base + "ui/ruban.svg"] = ruban()
    out[base + "ui/cadenas.svg"] = cadenas()
    return out
