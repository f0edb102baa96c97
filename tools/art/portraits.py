"""The sixteen adversaries as full figures, "adv-<id>", 200 x 300.

Each picture frames the head in its top 200 x 200 square and stands the figure's feet on
the middle of the bottom edge (the roadster hovers on its jets, the flames reaching down
to the bottom). Every adversary is drawn from its name and its lines, in its own colour,
with the shared chunky proportions: a big head, a short body and mitten hands.
"""
import math

from common import CHEESE, CHEESE_EDGE, GOLD, GREEN, INK, KRAFT, MUTED, PANEL, num, shade, svg
from figure_kit import (BLUSH, SKIN, WHITE, arc_points, blush, brow, circle, curve_limb, ellipse,
                        eye, eye_white, group, hand, limb, open_mouth, path, poly, pts, rect, smile,
                        spark, star_points, sub)

W, H = 200, 300
O = 7.0  # outline
GLASS = "#BFE3F2"
DARK = "#3A3A44"


def rgb(c):
    return "#" + "".join(f"{round(v * 255):02X}" for v in c)


def gradient(gid, top, bottom, x2=0, y2=1):
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f"</linearGradient></defs>")


# Shared parts ----------------------------------------------------------------------------


def legs(color, shoe=DARK, spread=18, top=226, foot=280, width=26):
    e = []
    for side in (-1, 1):
        x = 100 + side * spread
        e += limb([(x, top), (x + side * 2, foot)], width, color, O)
    for side in (-1, 1):
        x = 100 + side * (spread + 4)
        e.append(path(f"M{pts([(x - 20, 292)])} Q{pts([(x - 20, foot - 10), (x, foot - 10)])} "
                      f"Q{pts([(x + 22, foot - 10), (x + 22, 292)])} Z", shoe, O))
    return e


def torso(color, top=160, bottom=238, half_top=40, half_bottom=44):
    d = (f"M{pts([(100 - half_top, top + 24)])} Q{pts([(100 - half_top, top), (100, top)])} "
         f"Q{pts([(100 + half_top, top), (100 + half_top, top + 24)])} "
         f"L{pts([(100 + half_bottom, bottom - 14)])} Q{pts([(100 + half_bottom, bottom), (100 + half_bottom - 14, bottom)])} "
         f"L{pts([(100 - half_bottom + 14, bottom)])} Q{pts([(100 - half_bottom, bottom), (100 - half_bottom, bottom - 14)])} Z")
    return [path(d, color, O),
            rect(100 + half_bottom - 16, top + 30, 9, bottom - top - 44, shade(color, 0.15), 4, 0)]


def arm(shoulder, elbow, wrist, color, skin=SKIN, width=22, thumb=None, hand_r=14):
    return limb([shoulder, elbow, wrist], width, color, O) + hand(wrist[0], wrist[1], hand_r, O, skin,
                                                                  thumb)


def face(cx=100, cy=104, gap=21, er=9, look=(0, 0), mouth="smile", brows=None, cheeks=True,
         eyes="open"):
    e = []
    for side in (-1, 1):
        e += eye(cx + side * gap, cy, er, look=look, mood=eyes, outline=O)
    if brows == "up":
        for side in (-1, 1):
            e.append(brow(cx + side * (gap - 9), cy - 20, cx + side * (gap + 9), cy - 23, O))
    elif brows == "smug":
        e.append(brow(cx - gap - 9, cy - 19, cx - gap + 9, cy - 19, O))
        e.append(brow(cx + gap - 9, cy - 22, cx + gap + 9, cy - 27, O))
    elif brows == "angry":
        for side in (-1, 1):
            e.append(brow(cx + side * (gap + 10), cy - 22, cx + side * (gap - 8), cy - 15, O))
    if mouth == "smile":
        e.append(smile(cx, cy + 30, 30, 14, O))
    elif mouth == "grin":
        e += open_mouth(cx, cy + 24, 40, 24, O)
    elif mouth == "smirk":
        e.append(path(f"M{pts([(cx - 14, cy + 32)])} Q{pts([(cx + 6, cy + 38), (cx + 18, cy + 26)])}",
                      "none", O * 0.8))
    elif mouth == "flat":
        e.append(path(f"M{pts([(cx - 10, cy + 32)])} L{pts([(cx + 10, cy + 32)])}", "none", O * 0.8))
    if cheeks:
        e.append(blush(cx - gap - 14, cy + 20, 10))
        e.append(blush(cx + gap + 14, cy + 20, 10))
    return e


def human_head(skin=SKIN, cx=100, cy=100, r=62):
    return [ellipse(cx - r + 2, cy + 8, 12, 16, skin, O), ellipse(cx + r - 2, cy + 8, 12, 16, skin, O),
            circle(cx, cy, r, skin, O),
            path(f"M{pts([(cx - r * 0.72, cy + r * 0.58)])} A{num(r * 0.95)} {num(r * 0.95)} 0 0 0 "
                 f"{pts([(cx + r * 0.72, cy + r * 0.58)])} Q{pts([(cx, cy + r * 0.78), (cx - r * 0.72, cy + r * 0.58)])} Z",
                 shade(skin, 0.1), 0)]


# The adversaries --------------------------------------------------------------------------


def autopilote(c):
    """A car-bodied robot lounging hands behind its head while its wheel steers itself."""
    e = legs(DARK, shoe="#55555F", top=228, width=22)
    e += limb([(62, 176), (40, 132), (66, 86)], 20, shade(c, 0.1), O)
    e += limb([(138, 176), (160, 132), (134, 86)], 20, shade(c, 0.1), O)
    e += torso(c, top=164, bottom=240, half_top=44, half_bottom=48)
    # wheels at the hips, grille stripe
    e += [circle(56, 236, 14, DARK, O), circle(56, 236, 5, "#C9CED6", 0),
          circle(144, 236, 14, DARK, O), circle(144, 236, 5, "#C9CED6", 0)]
    # head: a rounded car front with a windscreen and headlight eyes
    e.append(path("M38 126 Q36 64 70 52 L130 52 Q164 64 162 126 Q162 150 140 152 L60 152 Q38 150 38 126 Z",
                  c, O))
    e.append(path("M60 64 L140 64 Q152 72 154 98 L46 98 Q48 72 60 64 Z", GLASS, O * 0.8))
    e.append(path("M66 72 L86 72 L72 92", "none", 5, stroke=WHITE))
    e += [circle(72, 122, 14, "#FFF6C8", O * 0.8), circle(128, 122, 14, "#FFF6C8", O * 0.8)]
    e += eye(72, 122, 7, look=(0.4, 0), outline=O) + eye(128, 122, 7, look=(0.4, 0), outline=O)
    e.append(rect(88, 130, 24, 10, shade(c, 0.3), 3, O * 0.6))
    e.append(path("M88 144 Q100 150 112 144", "none", O * 0.7))
    e.append(rect(90, 40, 20, 14, "#FFD34D", 4, O * 0.8))  # roof light
    # the steering wheel, turning on its own
    e.append(circle(100, 202, 26, "none", 10))
    e.append(circle(100, 202, 26, "none", 4, stroke="#6B6B76"))
    e.append(path("M76 202 L124 202 M100 202 L100 228", "none", 5))
    e.append(circle(100, 202, 7, "#6B6B76", 4))
    e.append(path("M62 184 Q56 202 62 220 M138 184 Q144 202 138 220", "none", 4, stroke=MUTED))
    return e


def cybertruc(c):
    """An all-angles steel truck of a man with a cracked window for a face."""
    e = []
    for side in (-1, 1):
        x = 100 + side * 22
        e.append(poly([(x - 13, 226), (x + 13, 226), (x + 12, 276), (x - 12, 276)], shade(c, 0.25), O))
        e.append(poly([(x - 22, 292), (x - 16, 274), (x + 18, 274), (x + 22, 292)], DARK, O))
    e.append(poly([(40, 178), (62, 168), (52, 232), (34, 232)], c, O))
    e.append(poly([(160, 178), (138, 168), (150, 232), (166, 232)], c, O))
    e.append(poly([(32, 230), (54, 230), (50, 250), (30, 250)], shade(c, 0.3), O))
    e.append(poly([(146, 230), (168, 230), (170, 250), (150, 250)], shade(c, 0.3), O))
    e.append(poly([(54, 166), (146, 166), (156, 240), (44, 240)], c, O))
    e.append(poly([(54, 166), (100, 166), (88, 240), (44, 240)], shade(c, -0.2), 0))
    e.append(path("M54 204 L152 204", "none", O * 0.6))
    # wedge head with its window
    e.append(poly([(30, 150), (60, 50), (170, 70), (170, 150)], c, O))
    e.append(poly([(30, 150), (60, 50), (100, 58), (86, 150)], shade(c, -0.22), 0))
    e.append(poly([(30, 150), (60, 50), (170, 70), (170, 150)], "none", O))
    e.append(poly([(46, 122), (66, 64), (160, 80), (160, 122)], "#3C4650", O * 0.8))
    e += eye_white(90, 100, 17, look=(0.3, 0.2), outline=O, lid=0.3)
    e += eye_white(134, 104, 17, look=(0.3, 0.2), outline=O, lid=0.3)
    e.append(brow(72, 78, 104, 86, O))
    e.append(brow(120, 88, 152, 86, O))
    # the crack across the window
    e.append(path("M150 82 L140 96 L152 104 L146 118 M140 96 L128 92 M152 104 L160 100", "none", 3.5,
                  stroke=WHITE))
    e.append(path("M74 134 L90 130 L106 134 L122 130 L138 134", "none", O * 0.8))
    e.append(path("M36 140 L164 140", "none", O * 0.5))
    return e


def oiseau(c):
    """A round blue bird mid-chirp, with a little bubble of dots."""
    e = []
    for side in (-1, 1):
        x = 100 + side * 20
        e.append(path(f"M{pts([(x, 240)])} L{pts([(x, 286)])}", "none", 8, stroke="#E39B2E"))
        e.append(path(f"M{pts([(x - 16, 292)])} L{pts([(x, 284)])} L{pts([(x + 16, 292)])} "
                      f"M{pts([(x, 284)])} L{pts([(x + 2, 294)])}", "none", 6, stroke="#E39B2E"))
    e.append(path("M40 190 Q10 220 22 250 Q50 236 60 210 Z", shade(c, 0.2), O))  # tail
    e.append(ellipse(100, 170, 74, 84, c, O))
    e.append(ellipse(100, 196, 44, 52, "#EAF4FD", O * 0.7))
    e.append(path("M34 168 Q20 200 44 228 Q58 210 58 180 Z", shade(c, 0.18), O))
    e.append(path("M166 168 Q188 190 178 224 Q150 214 144 184 Z", shade(c, 0.18), O))
    e.append(path("M66 100 Q70 80 100 76", "none", 8, stroke=shade(c, -0.4)))
    e += eye_white(78, 132, 17, look=(0.2, -0.1), outline=O) + eye_white(122, 132, 17, look=(-0.2, -0.1),
                                                                          outline=O)
    e.append(path("M86 150 L114 150 L100 176 Z", "#F5B83D", O * 0.8))
    e.append(path("M88 152 Q100 160 112 152", "none", O * 0.5))
    e.append(path("M90 92 Q96 70 110 72 Q104 84 112 92", shade(c, 0.1), O * 0.8))  # crest
    # the chirp: a small bubble with three dots
    e.append(path("M140 26 L186 26 Q196 26 196 36 L196 54 Q196 64 186 64 L166 64 L152 76 L154 64 "
                  "L140 64 Q130 64 130 54 L130 36 Q130 26 140 26 Z", WHITE, O * 0.7))
    for i in range(3):
        e.append(circle(148 + i * 15, 45, 4.5, c, 0))
    return e


def grogue(c):
    """The comedian: a purple alien robot behind a visor, holding its belly laughing."""
    e = legs(shade(c, 0.35), shoe=DARK, top=228)
    e += torso(c, top=160, bottom=240)
    e.append(rect(72, 190, 56, 30, shade(c, 0.25), 8, O * 0.7))
    e += [circle(86, 205, 5, CHEESE, 0), circle(100, 205, 5, "#FF8FA3", 0), circle(114, 205, 5, GREEN, 0)]
    e += arm((62, 176), (44, 212), (80, 228), c, skin=shade(c, -0.4), thumb=None)
    e += arm((138, 176), (156, 212), (120, 228), c, skin=shade(c, -0.4), thumb=None)
    # antenna with a star
    e.append(path("M100 44 Q96 26 108 14", "none", O))
    e.append(poly(star_points(110, 14, 12), CHEESE, O * 0.6))
    e.append(circle(100, 104, 64, shade(c, -0.35), O))
    # the visor across the eyes
    e.append(path("M38 88 Q100 64 162 88 L160 116 Q100 96 40 116 Z", "#2A2440", O))
    e += eye(78, 96, 9, mood="happy", outline=O) + eye(122, 96, 9, mood="happy", outline=O)
    e.append(path("M76 96 Q78 92 80 96", "none", 2, stroke="#9BE7FF"))
    e.append(path("M48 86 Q70 76 92 76", "none", 4, stroke="#6A5FA8"))
    e += open_mouth(100, 126, 56, 30, O)
    e.append(rect(84, 126, 32, 7, WHITE, 2, 0))
    e.append(path("M24 60 Q16 70 24 80 M176 60 Q184 70 176 80", "none", 4, stroke=MUTED))
    e.append(path("M14 50 Q2 70 14 90 M186 50 Q198 70 186 90", "none", 4, stroke=MUTED))
    return e


def starmane(c):
    """An astronaut in a white suit, waving, a toy red roadster in the other hand."""
    e = legs(c, shoe="#C9CCD6", top=226, width=30)
    e += [rect(40, 168, 120, 64, "#D4D7E0", 18, O)]  # pack behind
    e += torso(c, top=160, bottom=240, half_top=44, half_bottom=46)
    e.append(rect(78, 184, 44, 28, "#C9CCD6", 6, O * 0.7))
    e += [circle(90, 198, 5, "#E5484D", 0), circle(110, 198, 5, "#3B5BDB", 0)]
    e += arm((62, 176), (36, 146), (30, 104), c, skin="#DADDE6", width=24, thumb=-2.2, hand_r=15)
    e += arm((138, 178), (168, 212), (150, 240), c, skin="#DADDE6", width=24, hand_r=15)
    # the toy roadster in the hand
    e.append(path("M128 246 Q134 232 152 232 L168 232 Q182 234 190 246 L190 254 L128 254 Z", "#E5484D", O * 0.7))
    e += [circle(140, 256, 7, DARK, O * 0.6), circle(178, 256, 7, DARK, O * 0.6)]
    # helmet: a glass bubble over a face
    e.append(circle(100, 102, 70, "#F4F5FA", O))
    e.append(circle(100, 106, 54, "#2D3350", O * 0.8))
    e += human_head(cx=100, cy=112, r=40)[2:3]
    e += face(cx=100, cy=110, gap=14, er=7, mouth="grin", cheeks=False)
    e.append(path("M58 86 Q66 60 92 54", "none", 7, stroke=WHITE, extra=' stroke-opacity="0.85"'))
    e.append(circle(136, 70, 5, WHITE, 0))
    for x, y, r in ((22, 34, 10), (178, 150, 8), (30, 230, 7)):
        e.append(spark(x, y, r, GOLD, O * 0.5))
    return e


def roadstair(c):
    """A racer in a red speed suit hovering on two jets, flames down to the ground."""
    e = []
    # flames under each boot, reaching the bottom
    for side in (-1, 1):
        x = 100 + side * 24
        e.append(path(f"M{pts([(x - 14, 252)])} Q{pts([(x - 16, 276), (x, 298)])} "
                      f"Q{pts([(x + 16, 276), (x + 14, 252)])} Z", "#F6B92B", O * 0.7))
        e.append(path(f"M{pts([(x - 7, 254)])} Q{pts([(x - 8, 270), (x, 284)])} "
                      f"Q{pts([(x + 8, 270), (x + 7, 254)])} Z", "#FFF1B8", 0))
    # jets on the back
    e += [rect(30, 164, 26, 60, "#9AA0AA", 10, O), rect(144, 164, 26, 60, "#9AA0AA", 10, O),
          path("M34 224 L52 224 L48 238 L38 238 Z", "#F6B92B", O * 0.6),
          path("M148 224 L166 224 L162 238 L152 238 Z", "#F6B92B", O * 0.6)]
    for side in (-1, 1):
        x = 100 + side * 22
        e += limb([(x, 214), (x + side * 2, 240)], 26, c, O)
        e.append(path(f"M{pts([(x - 18, 254)])} Q{pts([(x - 18, 236), (x, 234)])} "
                      f"Q{pts([(x + 20, 236), (x + 20, 254)])} Z", DARK, O))
    e += torso(c, top=156, bottom=226, half_top=36, half_bottom=38)
    e.append(path("M100 158 L100 224", "none", 10, stroke=WHITE))
    e.append(path("M100 158 L100 224", "none", 4, stroke=INK))
    e += arm((66, 172), (44, 196), (30, 178), c, width=20, thumb=-1.6)
    e += arm((134, 172), (160, 160), (170, 132), c, width=20, thumb=-2.4)
    # helmet with a visor over a confident face, ponytail flying
    e.append(path("M44 84 Q10 92 8 130 Q28 112 44 112 Z", "#6B4428", O))
    e.append(circle(100, 100, 62, c, O))
    e.append(path("M50 94 Q100 70 150 94 L148 136 Q100 150 52 136 Z", SKIN, O * 0.8))
    e += face(cx=100, cy=108, gap=20, er=8, mouth="smirk", brows="smug", cheeks=True)
    e.append(path("M48 90 Q100 62 152 90", "none", 12, stroke=INK))
    e.append(path("M48 90 Q100 62 152 90", "none", 6, stroke="#2A2A33"))
    e.append(path("M60 62 Q80 44 110 42", "none", 6, stroke=shade(c, -0.35)))
    e.append(path("M62 130 Q100 140 138 130", "none", 0.01, stroke="none"))
    for y in (60, 100, 140):
        e.append(path(f"M{pts([(186, y)])} L{pts([(198, y + 8)])}", "none", 4, stroke=MUTED))
    return e


def dogecoine(c):
    """A smug shiba standing up, holding a big gold coin marked with a paw."""
    fur = "#E3A656"
    e = legs(fur, shoe="#F3E3C8", top=228, spread=20)
    e.append(path("M150 214 Q188 196 176 160 Q166 188 144 196 Z", fur, O))  # curled tail
    e += torso(fur, top=162, bottom=240)
    e.append(ellipse(100, 206, 28, 30, "#F8EBD6", 0))
    e += arm((62, 178), (48, 212), (70, 228), fur, skin="#F3E3C8")
    # the coin held up
    e += limb([(138, 178), (162, 176)], 22, fur, O)
    e.append(circle(160, 196, 34, c, O))
    e.append(circle(160, 196, 24, shade(c, -0.25), O * 0.6))
    e += [ellipse(160, 202, 9, 8, CHEESE_EDGE, 0)] + [circle(160 + dx, 186 + dy, 4, CHEESE_EDGE, 0)
                                                       for dx, dy in ((-9, 4), (-3, -2), (4, -2), (10, 4))]
    e += hand(136, 196, 14, O, "#F3E3C8")
    # head: pointed ears, pale muzzle, side-eye
    e.append(path("M42 80 L50 24 L88 54 Z", fur, O))
    e.append(path("M158 80 L150 24 L112 54 Z", fur, O))
    e.append(path("M54 66 L56 40 L76 56 Z", "#F6C9A0", 0))
    e.append(path("M146 66 L144 40 L124 56 Z", "#F6C9A0", 0))
    e.append(ellipse(100, 104, 66, 58, fur, O))
    e.append(path("M54 120 Q60 92 100 96 Q140 92 146 120 Q140 158 100 160 Q60 158 54 120 Z",
                  "#F8EBD6", 0))
    e += eye_white(76, 94, 12, look=(0.9, 0), outline=O, lid=0.45)
    e += eye_white(124, 94, 12, look=(0.9, 0), outline=O, lid=0.45)
    e.append(ellipse(100, 118, 12, 8, INK, 0))
    e.append(path("M88 132 Q100 140 100 128 Q100 140 114 132", "none", O * 0.7))
    e.append(path("M62 80 Q72 74 82 78 M118 78 Q128 74 138 80", "none", O * 0.6, stroke=shade(fur, 0.3)))
    return e


def dal_brasko(c):
    """The tycoon: dark suit, red tie, an orbiting helmet, a small planet in his hand."""
    suit = "#414A6B"
    e = legs(suit, shoe="#17181F", top=228)
    e += torso(suit, top=160, bottom=240)
    e.append(poly([(84, 162), (100, 196), (116, 162)], WHITE, O * 0.7))
    e.append(poly([(96, 170), (104, 170), (108, 210), (100, 220), (92, 210)], "#D64545", O * 0.6))
    e += arm((62, 176), (46, 212), (60, 234), suit)
    # planet on the palm
    e += arm((138, 176), (164, 186), (172, 168), suit, thumb=-2.6)
    e.append(circle(172, 138, 24, "#7FB2E5", O * 0.8))
    e.append(path("M154 132 Q166 126 172 136 Q180 148 190 140", "none", 8, stroke=GREEN))
    e.append(ellipse(172, 140, 34, 9, "none", 4, extra=' transform="rotate(-14 172 140)"'))
    # head with slick hair, smug face
    e += human_head()
    e.append(path("M40 92 Q40 40 100 38 Q160 40 160 92 Q140 62 96 64 Q64 66 40 92 Z", "#2A2018", O))
    e += face(cx=100, cy=106, gap=22, er=8.5, look=(0.4, 0), mouth="smirk", brows="smug")
    # the orbital helmet: a glass dome with its ring
    e.append(path("M30 96 A72 72 0 0 1 170 96", "none", O, stroke=INK))
    e.append(path("M34 96 A68 68 0 0 1 166 96", "none", 3, stroke="#D6ECF6"))
    e.append(path("M56 54 Q78 34 104 32", "none", 6, stroke=WHITE, extra=' stroke-opacity="0.9"'))
    e.append(ellipse(100, 80, 92, 16, "none", 10, extra=' transform="rotate(-10 100 80)"'))
    e.append(ellipse(100, 80, 92, 16, "none", 4, stroke=c, extra=' transform="rotate(-10 100 80)"'))
    e.append(circle(178, 66, 7, CHEESE, O * 0.5))
    return e


def scalpeur(c):
    """A shifty reseller in a long coat, arms full of cartons, a price tag dangling."""
    coat = c
    e = legs("#4A4038", shoe="#2A2420", top=230)
    e.append(path("M54 176 Q56 160 100 158 Q144 160 146 176 L154 252 L46 252 Z", coat, O))
    e.append(path("M100 160 L100 252", "none", O * 0.6))
    e.append(path("M84 160 L100 196 L116 160", "none", O * 0.6))
    # the pile of cartons in his arms
    for (x, y, w, h) in ((56, 200, 88, 44), (64, 162, 72, 40)):
        e.append(rect(x, y, w, h, KRAFT, 6, O))
        e.append(rect(x + w * 0.42, y + 2, w * 0.16, 10, shade(KRAFT, -0.3), 0, 0))
    e += hand(54, 226, 14, O) + hand(146, 226, 14, O)
    e.append(path("M140 204 Q156 220 160 236", "none", 3))
    e.append(path("M150 232 L176 226 L182 248 L156 254 Z", "#FFF3DF", O * 0.6))
    e.append(circle(158, 238, 3, INK, 0))
    e.append(path("M162 244 L174 241", "none", 3, stroke="#E5484D"))
    e.append(path("M163 250 L172 248", "none", 3, stroke="#E5484D"))
    # head with a flat cap, shifty eyes, sly grin
    e += human_head(cy=96)
    e.append(path("M36 76 Q40 30 100 30 Q160 30 164 76 Z", "#5C4A3A", O))
    e.append(path("M100 70 Q150 62 182 78 Q150 86 100 80 Z", "#4A3A2C", O))
    e += face(cx=100, cy=104, gap=22, er=8, look=(1.0, 0), mouth="smirk", brows="angry")
    e.append(path("M70 132 Q100 146 130 132", "none", O * 0.7))
    e.append(path("M74 142 Q100 156 126 142 Q100 150 74 142 Z", "#6B4428", O * 0.5))
    return e


def orbe(c):
    """A chrome sphere with one great scanning eye, on three little feet."""
    e = []
    for x in (66, 100, 134):
        e += limb([(x, 210), (x + (x - 100) * 0.2, 282)], 12, "#7B8290", O)
        e.append(ellipse(x + (x - 100) * 0.2, 288, 16, 7, DARK, O))
    e.append(gradient("chrome", shade(c, -0.55), shade(c, 0.25)))
    e.append(circle(100, 130, 90, "url(#chrome)", O))
    e.append(path("M30 104 Q44 54 92 42", "none", 10, stroke=WHITE, extra=' stroke-opacity="0.8"'))
    e.append(circle(100, 130, 66, WHITE, O))
    e.append(circle(100, 130, 44, "#5EC8D8", O * 0.7))
    e.append(circle(100, 130, 34, "none", 3, stroke="#2C8A9C"))
    e.append(circle(100, 130, 20, INK, 0))
    e.append(circle(90, 120, 8, WHITE, 0))
    e.append(circle(112, 140, 3.5, WHITE, 0))
    # lashes (she is an orb of taste) and scanning lines
    for a in (-150, -120, -90, -60, -30):
        r0, r1 = 68, 84
        x0, y0 = 100 + r0 * math.cos(math.radians(a)), 130 + r0 * math.sin(math.radians(a))
        x1, y1 = 100 + r1 * math.cos(math.radians(a)), 130 + r1 * math.sin(math.radians(a))
        e.append(path(f"M{pts([(x0, y0)])} L{pts([(x1, y1)])}", "none", O * 0.8))
    e.append(path("M26 212 Q100 232 174 212", "none", 4, stroke="#5EC8D8", extra=' stroke-opacity="0.8"'))
    return e


def tchatjpt(c):
    """A helpful chatbot: a speech bubble for a head, three dots thinking, a finger raised."""
    e = legs(shade(c, 0.35), shoe=DARK, top=230, width=20)
    e += torso(c, top=172, bottom=242, half_top=36, half_bottom=40)
    e.append(rect(80, 190, 40, 26, shade(c, -0.5), 8, O * 0.6))
    for i in range(3):
        e.append(rect(86, 195 + i * 7, 28 - i * 8, 3.5, c, 1.5, 0))
    e += arm((66, 188), (48, 222), (64, 238), c, skin=shade(c, -0.5))
    e += arm((134, 186), (166, 176), (168, 140), c, skin=shade(c, -0.5), thumb=-2.3)
    e.append(path("M164 126 L166 104", "none", 16))
    e.append(path("M164 126 L166 104", "none", 8, stroke=shade(c, -0.5)))
    # the bubble head
    e.append(path("M46 44 L154 44 Q178 44 178 70 L178 130 Q178 154 154 154 L96 154 L72 176 L76 154 "
                  "L46 154 Q22 154 22 130 L22 70 Q22 44 46 44 Z", shade(c, -0.55), O))
    e.append(path("M36 62 Q40 52 54 52", "none", 6, stroke=WHITE))
    e += eye(74, 92, 11, look=(0.4, -0.2), outline=O) + eye(126, 92, 11, look=(0.4, -0.2), outline=O)
    e.append(brow(60, 70, 86, 66, O) if False else smile(100, 118, 40, 12, O))
    for i in range(3):
        e.append(circle(84 + i * 16, 136, 5, c, 0))
    e.append(path("M100 44 L100 24", "none", O))
    e.append(circle(100, 18, 9, CHEESE, O * 0.7))
    return e


def trombi(c):
    """The paper clip with its huge eyes, leaning on a sheet, eager to help."""
    e = []
    e.append(path("M28 296 L40 252 L176 252 L168 296 Z", WHITE, O * 0.7))
    for i in range(3):
        e.append(path(f"M{pts([(52, 266 + i * 10)])} L{pts([(150 - i * 18, 266 + i * 10)])}", "none", 3,
                      stroke="#B8C2D1"))
    clip = ("M84 288 L84 118 Q84 88 108 88 Q132 88 132 118 L132 252 Q132 272 114 272 Q96 272 96 252 "
            "L96 132 M120 132 L120 252")
    e.append(path(clip, "none", 20))
    e.append(path(clip, "none", 10, stroke=c))
    e.append(path("M80 278 L80 150", "none", 4, stroke=WHITE, extra=' stroke-opacity="0.8"'))
    # the famous eyes with raised brows
    e += eye_white(78, 58, 22, look=(0.4, 0.3), outline=O, pupil=0.45)
    e += eye_white(128, 58, 22, look=(0.4, 0.3), outline=O, pupil=0.45)
    e.append(path("M54 26 Q76 10 98 22", "none", O))
    e.append(path("M108 22 Q130 8 152 24", "none", O))
    e.append(path("M148 170 Q170 150 176 126", "none", 4, stroke=MUTED))
    return e


def ouafeur(c):
    """A silicon wafer with a grid of dies, thin and proud, with a scratch he hates."""
    e = legs(DARK, shoe="#2A2A33", top=232, width=14)
    e += limb([(34, 170), (18, 210), (28, 240)], 12, DARK, O) + hand(28, 240, 12, O, "#DADDE6")
    e += limb([(166, 170), (186, 140), (176, 112)], 12, DARK, O) + hand(176, 110, 12, O, "#DADDE6", -2.4)
    e.append(gradient("wafer", "#E6EEF9", shade(c, 0.1), x2=1, y2=1))
    e.append(circle(100, 160, 82, "url(#wafer)", O))
    e.append(path("M84 242 L116 242", "none", O))  # the flat notch
    for i in range(-3, 4):
        for j in range(-3, 4):
            x, y = 100 + i * 20 - 8, 160 + j * 20 - 8
            if (x + 8 - 100) ** 2 + (y + 8 - 160) ** 2 < 64 * 64:
                e.append(rect(x, y, 16, 16, "#C6D2F0" if (i + j) % 2 else "#B3C0EA", 2, 0))
    e.append(path("M40 120 Q60 86 98 78", "none", 8, stroke=WHITE, extra=' stroke-opacity="0.75"'))
    e.append(rect(50, 118, 100, 64, "#F6F8FE", 24, O * 0.7))
    e += eye(78, 144, 10, look=(0.3, 0), outline=O) + eye(122, 144, 10, look=(0.3, 0), outline=O)
    e.append(brow(64, 126, 90, 124, O) + brow(110, 122, 136, 118, O))
    e.append(smile(100, 166, 30, 10, O))
    e.append(path("M132 200 L156 186", "none", 3, stroke=WHITE))
    return e


def carte_graphique(c):
    """The graphics card in a black leather jacket, two fans spinning on her chest."""
    jacket = "#3D3640"
    e = legs("#2E2E36", shoe="#111116", top=230)
    e += torso(jacket, top=160, bottom=242, half_top=44, half_bottom=46)
    e.append(rect(66, 168, 68, 68, shade(c, 0.25), 8, O * 0.8))
    for y in (186, 220):
        e.append(circle(100, y, 15, "#1F2A14", O * 0.5))
        for k in range(5):
            a = k * 2 * math.pi / 5
            e.append(path(f"M{pts([(100, y)])} Q{pts([(100 + 12 * math.cos(a + 0.6), y + 12 * math.sin(a + 0.6)), (100 + 14 * math.cos(a), y + 14 * math.sin(a))])}",
                          "none", 4, stroke=c))
        e.append(circle(100, y, 4, "#9AA0AA", 0))
    # open jacket lapels over the card
    e.append(path("M56 170 L78 164 L74 236 L56 240 Z", jacket, O * 0.8))
    e.append(path("M144 170 L122 164 L126 236 L144 240 Z", jacket, O * 0.8))
    e.append(path("M60 182 L70 178", "none", 4, stroke="#6E6577"))
    e += arm((58, 176), (40, 212), (58, 236), jacket)
    e += arm((142, 176), (168, 166), (172, 132), jacket, thumb=-2.4)
    e.append(path("M160 118 L170 96 M176 120 L192 104 M182 132 L198 128", "none", 4, stroke=CHEESE))
    # head: confident, dark bob, green glow on the glasses
    e.append(path("M34 98 Q30 34 100 32 Q170 34 166 98 L168 150 Q150 156 140 142 L60 142 Q50 156 32 150 Z",
                  "#1E1A1C", O))
    e += human_head()[2:4]
    e.append(path("M40 86 Q52 40 100 40 Q150 40 160 86 Q120 58 86 70 Q60 74 40 86 Z", "#1E1A1C", O))
    e.append(rect(62, 90, 34, 24, shade(c, -0.5), 8, O * 0.7))
    e.append(rect(104, 90, 34, 24, shade(c, -0.5), 8, O * 0.7))
    e.append(path("M96 100 L104 100", "none", O * 0.7))
    e += eye(79, 102, 7, look=(0.2, 0), outline=O) + eye(121, 102, 7, look=(0.2, 0), outline=O)
    e.append(smile(100, 134, 30, 12, O))
    e.append(blush(62, 126, 9))
    e.append(blush(138, 126, 9))
    return e


def agent(c):
    """The autonomous agent: dark suit, dark glasses, an earpiece and its endless checklist."""
    suit = shade(c, 0.45)
    e = legs(suit, shoe="#17181F", top=228)
    e += torso(suit, top=160, bottom=240)
    e.append(poly([(86, 162), (100, 190), (114, 162)], WHITE, O * 0.7))
    e.append(poly([(97, 168), (103, 168), (106, 206), (100, 214), (94, 206)], INK, 0))
    # the clipboard held in front
    e += arm((62, 176), (48, 210), (72, 222), suit)
    e.append(rect(60, 190, 66, 80, "#C89C62", 6, O * 0.8))
    e.append(rect(68, 200, 50, 64, WHITE, 3, O * 0.5))
    e.append(rect(80, 184, 26, 12, "#9AA0AA", 3, O * 0.6))
    for i in range(5):
        y = 210 + i * 11
        e.append(path(f"M{pts([(74, y)])} L{pts([(78, y + 4)])} L{pts([(84, y - 3)])}", "none", 3,
                      stroke=GREEN if i < 4 else "#E5484D"))
        e.append(path(f"M{pts([(90, y)])} L{pts([(112, y)])}", "none", 3, stroke="#B9BEC6"))
    e += hand(72, 222, 14, O)
    e += arm((138, 176), (158, 212), (126, 232), suit)
    e += human_head()
    e.append(path("M40 90 Q38 38 100 36 Q162 38 160 90 Q150 64 124 60 Q96 56 72 64 Q50 72 40 90 Z",
                  "#3A2A1E", O))
    # dark glasses and the coiled earpiece
    e.append(path("M48 94 L152 94", "none", O))
    e.append(path("M54 92 L94 92 Q96 118 74 118 Q54 118 54 92 Z", "#1C1C24", O * 0.7))
    e.append(path("M106 92 L146 92 Q146 118 126 118 Q104 118 106 92 Z", "#1C1C24", O * 0.7))
    e.append(path("M62 98 L72 98 M114 98 L124 98", "none", 3.5, stroke=c))
    e.append(path("M40 112 Q30 130 40 140 Q48 150 44 166", "none", 3.5, stroke=DARK))
    e.append(circle(40, 110, 6, DARK, 0))
    e.append(path("M86 134 L114 134", "none", O * 0.8))
    return e


def tovi_quarn(c):
    """A calm man in a grey pullover, palms open, offering a small bright spark."""
    e = legs("#3E4A5C", shoe="#2A2A33", top=228)
    e += torso(c, top=160, bottom=240)
    e.append(path("M80 162 Q100 178 120 162", "none", O * 0.7))
    for y in (230, 234):
        e.append(path(f"M{pts([(60, y)])} L{pts([(140, y)])}", "none", 2.5, stroke=shade(c, 0.2)))
    e += arm((62, 176), (44, 208), (58, 222), c, thumb=-1.0)
    e += arm((138, 176), (158, 208), (146, 222), c, thumb=-2.1)
    e.append(circle(100, 208, 16, "#FFF1B8", 0, extra=' fill-opacity="0.6"'))
    e.append(spark(100, 208, 16, GOLD, O * 0.5))
    e += human_head()
    # short curly hair
    for i in range(9):
        a = math.radians(200 + i * 17.5)
        e.append(circle(100 + 56 * math.cos(a), 96 + 52 * math.sin(a), 16, "#3A2E26", O * 0.7))
    e.append(path("M52 78 Q100 50 148 78 L150 66 Q100 26 50 66 Z", "#3A2E26", 0))
    e += face(cx=100, cy=108, gap=22, er=8, look=(0, 0.1), mouth="smile", brows="up")
    return e


ADVERSARIES = {
    "autopilote": (autopilote, (0.86, 0.3, 0.28)),
    "cybertruc": (cybertruc, (0.7, 0.72, 0.76)),
    "oiseau": (oiseau, (0.35, 0.65, 0.95)),
    "grogue": (grogue, (0.58, 0.5, 0.9)),
    "starmane": (starmane, (0.9, 0.9, 0.95)),
    "roadstair": (roadstair, (0.88, 0.22, 0.3)),
    "dogecoine": (dogecoine, (0.88, 0.7, 0.28)),
    "dal_brasko": (dal_brasko, (0.55, 0.6, 0.72)),
    "scalpeur": (scalpeur, (0.8, 0.42, 0.3)),
    "orbe": (orbe, (0.62, 0.66, 0.72)),
    "tchatjpt": (tchatjpt, (0.3, 0.66, 0.56)),
    "trombi": (trombi, (0.72, 0.76, 0.82)),
    "ouafeur": (ouafeur, (0.58, 0.62, 0.86)),
    "carte_graphique": (carte_graphique, (0.46, 0.72, 0.2)),
    "agent": (agent, (0.5, 0.46, 0.8)),
    "tovi_quarn": (tovi_quarn, (0.62, 0.62, 0.64)),
}


def art():
    return {f"assets/warehouse/adv-{adv}.svg": svg(W, H, [group(draw(rgb(color)), O)])
            for adv, (draw, color) in ADVERSARIES.items()}
