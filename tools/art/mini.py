"""The mini figures of the ghost look: small workers, guests and recruits standing in for
the sheet ("debout"), falling ("chute") and squashed ("ecrase"), each with its eyes
painted in and a team mask over its cloth. The ghost rig lends them its boots and gloves.
"""
import math

import common
import ghost
from common import num, shade, svg
from ghost import INK, OFF_WHITE, Shapes, poly, ellipse_points

STATES = ("debout", "chute", "ecrase")
CLOTH = ghost.CLOTH
SHIRT = common.PANEL
TROUSERS = "#6E6878"
PINK = "#F29AA0"
BLUSH = shade(common.HEART, -0.55)

# face id -> how it looks; "recrue" names the recruit a face draws.
FACES = {
    "ouvrier": {"tone": 2, "hair": "court", "color": "#6B4A2E", "hat": "casque"},
    "ouvriere": {"tone": 1, "hair": "queue", "color": "#8A4B2A", "hat": "casque"},
    "invite-livreur": {"tone": 3, "hair": "court", "color": "#2E2420", "hat": "casquette",
                       "body": "polo"},
    "invite-mascotte": {"tone": 1, "hair": "", "color": "", "hat": "souris", "body": "souris"},
    "recrue-marcel": {"tone": 2, "hair": "moustache", "color": "#8E8A86", "hat": "casque",
                      "recrue": "marcel"},
    "recrue-fatou": {"tone": 4, "hair": "chignon", "color": "#2A1C16", "hat": "casque",
                     "recrue": "fatou"},
    "recrue-kevin": {"tone": 1, "hair": "pics", "color": "#7A4A24", "hat": "casque",
                     "recrue": "kevin"},
    "recrue-josiane": {"tone": 1, "hair": "carre", "color": "#C9A15A", "hat": "casque",
                       "recrue": "josiane"},
    "recrue-rachid": {"tone": 3, "hair": "barbe", "color": "#2E2420", "hat": "casque",
                      "recrue": "rachid"},
    "recrue-lea": {"tone": 2, "hair": "queue", "color": "#D08A3C", "hat": "casque",
                   "recrue": "lea"},
    "recrue-gerard": {"tone": 1, "hair": "monocle", "color": "#C8642E", "hat": "casque",
                      "recrue": "gerard"},
    "recrue-sylvie": {"tone": 3, "hair": "boucles", "color": "#3A2418", "hat": "casque",
                      "recrue": "sylvie"},
    "recrue-bruno": {"tone": 4, "hair": "bouc", "color": "#1E1612", "hat": "casque",
                     "recrue": "bruno"},
}


class Head:
    """Where a head lies in a picture: centre, radii, and a tilt of the hat."""

    def __init__(self, cx, cy, rx, ry, hat_lift=0.0, hat_turn=0.0):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.hat_lift, self.hat_turn = hat_lift, hat_turn

    def at(self, u, v):
        """A point in head units: u across (-1 back, +1 front), v down (-1 top, +1 chin)."""
        return (self.cx + u * self.rx, self.cy + v * self.ry)


def mitten(s, c, r):
    s.ellipse(c[0], c[1], r, r * 0.92, ghost.GLOVE, width=6)
    s.ellipse(c[0] - r * 0.3, c[1] - r * 0.35, r * 0.32, r * 0.2, shade(ghost.GLOVE, -0.3),
              stroke=None, turn=-25)


def back_hair(s, face, h):
    color, style = face["color"], face["hair"]
    if style == "queue":
        a = h.at(-0.78, -0.1)
        s.path(f"M{num(a[0] + 10)} {num(a[1] - 8)} Q{num(a[0] - 44)} {num(a[1] - 6)} "
               f"{num(a[0] - 40)} {num(a[1] + 58)} Q{num(a[0] - 30)} {num(a[1] + 78)} "
               f"{num(a[0] - 18)} {num(a[1] + 70)} Q{num(a[0] - 18)} {num(a[1] + 24)} "
               f"{num(a[0] + 14)} {num(a[1] + 22)} Z", color, width=7)
        s.curve(f"M{num(a[0] - 8)} {num(a[1] + 6)} Q{num(a[0] - 26)} {num(a[1] + 26)} "
                f"{num(a[0] - 28)} {num(a[1] + 54)}", stroke=shade(color, -0.3), width=4)
    elif style == "chignon":
        c = h.at(-1.02, -0.12)
        s.ellipse(c[0], c[1], 25, 23, color, width=7)
        s.curve(f"M{num(c[0] - 12)} {num(c[1] - 6)} Q{num(c[0])} {num(c[1] - 16)} "
                f"{num(c[0] + 12)} {num(c[1] - 4)}", stroke=shade(color, -0.3), width=4)
    elif style == "carre":
        a, b = h.at(-1.08, -0.2), h.at(-0.1, 0.72)
        s.path(f"M{num(a[0] + 8)} {num(a[1] - 10)} Q{num(a[0] - 14)} {num(a[1] + 60)} "
               f"{num(a[0] + 14)} {num(b[1])} L{num(b[0] - 30)} {num(b[1] - 2)} "
               f"Q{num(b[0] - 40)} {num(a[1] + 50)} {num(b[0] - 10)} {num(a[1] - 6)} Z",
               color, width=7)
    elif style == "boucles":
        for u, v, r in ((-0.98, -0.02, 20), (-0.92, 0.34, 19), (-0.7, 0.62, 17),
                        (-0.76, -0.36, 18)):
            c = h.at(u, v)
            s.ellipse(c[0], c[1], r, r, color, width=7)


def front_hair(s, face, h):
    color, style = face["color"], face["hair"]
    ear = h.at(-0.9, 0.12)
    if style in ("court", "moustache", "barbe", "pics", "monocle", "bouc", "queue", "carre",
                 "chignon", "boucles"):
        top = h.at(-0.72, -0.42)
        s.path(f"M{num(top[0] - 4)} {num(top[1])} Q{num(ear[0] - 6)} {num(ear[1] - 20)} "
               f"{num(ear[0] + 6)} {num(ear[1] + 8)} L{num(ear[0] + 22)} {num(ear[1] - 4)} "
               f"Q{num(ear[0] + 18)} {num(top[1] + 16)} {num(top[0] + 26)} {num(top[1] - 2)} Z",
               color, width=6)
    if style == "pics":
        x0 = h.cx + 0.05 * h.rx
        y0 = h.cy - 0.5 * h.ry
        spikes = [(x0, y0)]
        for i in range(5):
            spikes.append((x0 + 12 * i + 6, y0 + 16 + (i % 2) * 4))
            spikes.append((x0 + 12 * i + 12, y0 + 2))
        spikes.append((x0 + 60, y0 - 4))
        s.path(poly(spikes), color, width=6)
    if style == "moustache":
        m = h.at(0.62, 0.42)
        s.path(f"M{num(m[0] - 26)} {num(m[1] + 8)} Q{num(m[0] - 16)} {num(m[1] - 10)} "
               f"{num(m[0])} {num(m[1] - 4)} Q{num(m[0] + 18)} {num(m[1] - 10)} "
               f"{num(m[0] + 26)} {num(m[1] + 8)} Q{num(m[0] + 12)} {num(m[1] + 6)} "
               f"{num(m[0])} {num(m[1] + 4)} Q{num(m[0] - 12)} {num(m[1] + 6)} "
               f"{num(m[0] - 26)} {num(m[1] + 8)} Z", color, width=5)
    if style in ("barbe", "bouc"):
        if style == "barbe":
            a, b = h.at(-0.6, 0.3), h.at(0.92, 0.3)
            s.path(f"M{num(a[0])} {num(a[1])} Q{num(h.cx - 30)} {num(h.cy + h.ry * 1.22)} "
                   f"{num(h.cx + 30)} {num(h.cy + h.ry * 1.1)} Q{num(b[0] + 6)} "
                   f"{num(b[1] + 40)} {num(b[0])} {num(b[1])} Q{num(b[0] - 16)} "
                   f"{num(b[1] + 30)} {num(h.cx + 34)} {num(b[1] + 26)} "
                   f"Q{num(h.cx - 10)} {num(b[1] + 30)} {num(a[0])} {num(a[1])} Z",
                   color, width=6)
        else:
            c = h.at(0.55, 0.86)
            s.path(f"M{num(c[0] - 16)} {num(c[1] - 8)} Q{num(c[0])} {num(c[1] + 30)} "
                   f"{num(c[0] + 18)} {num(c[1] - 8)} Z", color, width=5)
        brow = h.at(0.45, -0.12)
        s.line([(brow[0] - 12, brow[1] + 2), (brow[0] + 10, brow[1] - 2)], color, 7)


def eyes_of(s, h, state):
    """Painted eyes: open, wide (falling) or squeezed shut (squashed)."""
    back, front = h.at(0.2, 0.14), h.at(0.68, 0.1)
    if state == "ecrase":
        for (x, y), d in ((back, 1), (front, -1)):
            s.line([(x - 9 * d, y - 10), (x + 7 * d, y), (x - 9 * d, y + 10)], INK, 7)
        return
    rx, ry, g = (8.5, 12.5, 3.2) if state == "debout" else (11, 12, 4)
    for k, (x, y) in enumerate((back, front)):
        s.ellipse(x, y, rx + k * 0.6, ry + k * 0.6, INK, stroke=None)
    for k, (x, y) in enumerate((back, front)):
        s.ellipse(x + rx * 0.35, y - ry * 0.4, g, g, OFF_WHITE, stroke=None)


def mouth_of(s, h, state):
    m = h.at(0.6, 0.5)
    if state == "debout":
        s.curve(f"M{num(m[0] - 12)} {num(m[1] - 3)} Q{num(m[0])} {num(m[1] + 9)} "
                f"{num(m[0] + 12)} {num(m[1] - 4)}", width=5.5)
    elif state == "chute":
        s.ellipse(m[0], m[1] + 4, 7, 9, "#7A2E2A", width=5)
    else:
        s.curve(f"M{num(m[0] - 14)} {num(m[1])} q5 -6 10 0 q5 6 10 0 q4 -5 8 -1",
                width=5)


def hat(s, face, h, role="cloth"):
    kind = face["hat"]
    cx, cy = h.cx, h.cy - h.hat_lift
    top = cy - h.ry * 1.2
    brim_y = cy - h.ry * 0.38
    group = Shapes()
    if kind == "casque":
        left, right = cx - h.rx * 1.1, cx + h.rx * 1.1
        group.path(f"M{num(left)} {num(brim_y)} Q{num(left)} {num(top)} {num(cx)} {num(top)} "
                   f"Q{num(right)} {num(top)} {num(right)} {num(brim_y)} Z", CLOTH, role=role)
        group.path(f"M{num(cx + h.rx * 0.5)} {num(top + 10)} Q{num(right - 6)} {num(top + 24)} "
                   f"{num(right - 8)} {num(brim_y - 6)} L{num(cx + h.rx * 0.6)} "
                   f"{num(brim_y - 6)} Z", shade(CLOTH, 0.15), stroke=None, role=role)
        group.ellipse(cx - h.rx * 0.5, top + h.ry * 0.34, h.rx * 0.18, h.ry * 0.1,
                      shade(CLOTH, -0.5), stroke=None, turn=-30, role=role)
        group.curve(f"M{num(cx + 4)} {num(top + 4)} Q{num(cx + 12)} {num(top + 30)} "
                    f"{num(cx + 10)} {num(brim_y - 4)}", width=5)
        group.path(f"M{num(left - 8)} {num(brim_y - 8)} L{num(right + 20)} {num(brim_y - 8)} "
                   f"Q{num(right + 28)} {num(brim_y)} {num(right + 20)} {num(brim_y + 8)} "
                   f"L{num(left - 8)} {num(brim_y + 8)} Q{num(left - 14)} {num(brim_y)} "
                   f"{num(left - 8)} {num(brim_y - 8)} Z", CLOTH, role=role)
    elif kind == "casquette":
        left, right = cx - h.rx * 1.02, cx + h.rx * 0.98
        top = cy - h.ry * 1.04
        group.path(f"M{num(left)} {num(brim_y + 6)} Q{num(left - 2)} {num(top)} {num(cx)} "
                   f"{num(top)} Q{num(right + 2)} {num(top)} {num(right)} {num(brim_y + 6)} Z",
                   CLOTH, role=role)
        group.ellipse(cx - h.rx * 0.45, top + h.ry * 0.3, h.rx * 0.16, h.ry * 0.09,
                      shade(CLOTH, -0.5), stroke=None, turn=-30, role=role)
        group.ellipse(cx, top + 4, 7, 5, shade(CLOTH, 0.15), width=5, role=role)
        group.path(f"M{num(right - 20)} {num(brim_y - 2)} Q{num(right + 40)} {num(brim_y - 8)} "
                   f"{num(right + 48)} {num(brim_y + 6)} Q{num(right + 20)} {num(brim_y + 14)} "
                   f"{num(right - 20)} {num(brim_y + 10)} Z", shade(CLOTH, 0.15), role=role)
    if h.hat_turn:
        for tag, attrs, *rest in group.items:
            attrs = dict(attrs)
            t = f"rotate({num(h.hat_turn)} {num(cx)} {num(brim_y)})"
            attrs["transform"] = (t + " " + attrs["transform"]) if "transform" in attrs else t
            s.items.append((tag, attrs, *rest))
    else:
        s.items.extend(group.items)


def mouse_head(s, h, state):
    """The mascot's head: a round mouse with big ears; the whole hood is team cloth."""
    for u, v, r in ((-0.55, -0.95, 0.62), (0.35, -1.02, 0.58)):
        c = h.at(u, v - h.hat_lift / h.ry)
        s.ellipse(c[0], c[1], h.rx * r, h.rx * r, CLOTH, role="cloth")
        s.ellipse(c[0] + 4, c[1] + 4, h.rx * r * 0.58, h.rx * r * 0.58, PINK, stroke=None)
    s.ellipse(h.cx, h.cy, h.rx, h.ry, CLOTH, role="cloth")
    s.ellipse(h.cx + h.rx * 0.45, h.cy + h.ry * 0.15, h.rx * 0.55, h.ry * 0.52,
              shade(common.PANEL, 0.04))
    s.ellipse(h.cx - h.rx * 0.45, h.cy - h.ry * 0.55, h.rx * 0.2, h.ry * 0.1,
              shade(CLOTH, -0.5), stroke=None, turn=-30, role="cloth")
    nose = h.at(0.96, 0.16)
    s.ellipse(nose[0], nose[1], 11, 9, PINK, width=5)
    for dy in (-6, 6):
        s.line([(nose[0] - 8, nose[1] + dy * 0.5 + 6), (nose[0] + 18, nose[1] + dy * 2 + 10)],
               INK, 3.5)
    if state != "ecrase":
        t = h.at(0.72, 0.56)
        s.path(f"M{num(t[0] - 9)} {num(t[1] - 4)} L{num(t[0] + 9)} {num(t[1] - 4)} "
               f"L{num(t[0] + 8)} {num(t[1] + 12)} L{num(t[0] - 8)} {num(t[1] + 12)} Z",
               "#FFFFFF", width=4.5)
        s.line([(t[0], t[1] - 2), (t[0], t[1] + 11)], INK, 3)


def human_head(s, face, h, state):
    tone = ghost.SKIN_TONES[face["tone"]]
    back_hair(s, face, h)
    ear = h.at(-0.9, 0.12)
    s.ellipse(h.cx, h.cy, h.rx, h.ry, tone)
    s.ellipse(h.cx + h.rx * 0.55, h.cy - h.ry * 0.05, h.rx * 0.4, h.ry * 0.7, shade(tone, -0.12),
              stroke=None)
    s.ellipse(ear[0], ear[1], 11, 15, tone, width=6)
    s.curve(f"M{num(ear[0] - 2)} {num(ear[1] - 6)} q5 4 1 10", width=3.5)
    front_hair(s, face, h)
    cheek = h.at(0.86, 0.34)
    s.ellipse(cheek[0], cheek[1], 10, 6, BLUSH, stroke=None)
    nose = h.at(0.98, 0.2)
    s.path(f"M{num(nose[0] - 6)} {num(nose[1] - 10)} Q{num(nose[0] + 10)} {num(nose[1] - 4)} "
           f"{num(nose[0] - 2)} {num(nose[1] + 8)}", tone, width=5)


def body(s, face, pose):
    """Legs, torso and back arm; pose holds the points of the state."""
    kind = face.get("body", "salopette")
    legs = TROUSERS if kind == "polo" else CLOTH
    leg_role = "art" if kind == "polo" else "cloth"
    for x0, x1, y0, y1 in pose["legs"]:
        s.path(f"M{num(x0)} {num(y0)} L{num(x1)} {num(y0)} L{num(x1)} {num(y1 - 6)} "
               f"Q{num(x1)} {num(y1)} {num(x1 - 6)} {num(y1)} L{num(x0 + 6)} {num(y1)} "
               f"Q{num(x0)} {num(y1)} {num(x0)} {num(y1 - 6)} Z", legs, role=leg_role)
        s.line([(x0 + 4, y1 - 12), (x1 - 4, y1 - 12)], INK, 4)
    x0, x1, y0, y1 = pose["torso"]
    shirt = CLOTH if kind in ("polo", "souris") else SHIRT
    shirt_role = "cloth" if kind in ("polo", "souris") else "art"
    s.path(f"M{num(x0 + 20)} {num(y0)} L{num(x1 - 20)} {num(y0)} Q{num(x1)} {num(y0)} "
           f"{num(x1)} {num(y0 + 24)} L{num(x1 + 2)} {num(y1)} L{num(x0 - 2)} {num(y1)} "
           f"L{num(x0)} {num(y0 + 24)} Q{num(x0)} {num(y0)} {num(x0 + 20)} {num(y0)} Z",
           shirt, role=shirt_role)
    if kind == "salopette":
        bx0, bx1 = x0 + (x1 - x0) * 0.3, x1 - 8
        by0 = y0 + (y1 - y0) * 0.22
        s.path(f"M{num(bx0)} {num(by0)} L{num(bx1)} {num(by0)} L{num(x1 + 2)} {num(y1)} "
               f"L{num(x0 - 2)} {num(y1)} L{num(x0 - 2)} {num(y1 - (y1 - y0) * 0.3)} "
               f"Q{num(x0 + 10)} {num(y1 - (y1 - y0) * 0.36)} {num(bx0)} "
               f"{num(y1 - (y1 - y0) * 0.36)} Z", CLOTH, role="cloth")
        s.path(f"M{num(bx0 + 14)} {num(by0 + 14)} L{num(bx1 - 12)} {num(by0 + 14)} "
               f"L{num(bx1 - 14)} {num(by0 + 34)} L{num(bx0 + 16)} {num(by0 + 34)} Z",
               shade(CLOTH, 0.15), width=4.5, role="cloth")
        for bx in (bx0 + 8, bx1 - 6):
            s.line([(bx, by0 + 2), (bx + (4 if bx > bx0 + 9 else -4), y0 + 2)], INK, 4.5)
            s.ellipse(bx, by0 + 6, 5, 5, common.GOLD, width=3.5)
    elif kind == "polo":
        c = ((x0 + x1) / 2 + 14, y0 + 2)
        s.path(f"M{num(c[0] - 22)} {num(c[1])} L{num(c[0])} {num(c[1] + 20)} "
               f"L{num(c[0] + 22)} {num(c[1])} Z", shade(CLOTH, -0.4), width=4.5, role="cloth")
        s.line([(x0 + 8, y0 + 10), (x1 - 4, y1 - 8)], common.KRAFT, 10)
    elif kind == "souris":
        s.ellipse((x0 + x1) / 2 + 12, (y0 + y1) / 2 + 8, (x1 - x0) * 0.3, (y1 - y0) * 0.36,
                  shade(common.PANEL, 0.04), width=5)


def arm(s, face, a, b, hand_r=14):
    kind = face.get("body", "salopette")
    sleeve = CLOTH if kind in ("polo", "souris") else SHIRT
    role = "cloth" if kind in ("polo", "souris") else "art"
    s.path(poly([a, b], closed=False), "none", INK, 26 + 2 * 7)
    s.add("path", {"d": poly([a, b], closed=False)}, "none", sleeve, 26, role)
    mitten(s, b, hand_r)


def tail(s, start):
    x, y = start
    s.curve(f"M{num(x)} {num(y)} Q{num(x - 50)} {num(y + 10)} {num(x - 44)} {num(y - 30)} "
            f"Q{num(x - 40)} {num(y - 56)} {num(x - 18)} {num(y - 50)}", stroke=INK, width=12)
    s.curve(f"M{num(x)} {num(y)} Q{num(x - 50)} {num(y + 10)} {num(x - 44)} {num(y - 30)} "
            f"Q{num(x - 40)} {num(y - 56)} {num(x - 18)} {num(y - 50)}", stroke=PINK, width=5)


POSES = {
    # size, hem, head, torso (x0, x1, y0, y1), legs, back arm, front arm, head_top shift
    "debout": {"size": (260, 340), "head": Head(132, 128, 70, 70),
               "torso": (76, 184, 194, 286), "legs": [(88, 126, 270, 322), (134, 172, 270, 322)],
               "back_arm": ((92, 210), (70, 262)), "front_arm": ((170, 208), (214, 244)),
               "main_basse": (214, 244)},
    "chute": {"size": (260, 340), "head": Head(132, 134, 72, 68, hat_lift=16, hat_turn=-10),
              "torso": (78, 184, 198, 288), "legs": [(84, 122, 272, 322), (138, 176, 272, 318)],
              "back_arm": ((96, 210), (46, 150)), "front_arm": ((168, 208), (222, 150)),
              "main_basse": (222, 150)},
    "ecrase": {"size": (300, 260), "head": Head(150, 114, 90, 60, hat_lift=-4, hat_turn=8),
               "torso": (84, 214, 158, 218), "legs": [(94, 140, 208, 244), (162, 208, 208, 244)],
               "back_arm": ((96, 176), (40, 200)), "front_arm": ((206, 176), (262, 200)),
               "main_basse": (262, 200)},
}


def figure(face_id, state):
    face = FACES[face_id]
    pose = POSES[state]
    h = pose["head"]
    s = Shapes()
    mouse = face.get("body") == "souris"
    arms_up = state == "chute"
    if mouse:
        tail(s, (pose["torso"][0] + 6, pose["torso"][3] - 16))
    if arms_up:
        arm(s, face, *pose["back_arm"])
        arm(s, face, *pose["front_arm"])
    else:
        arm(s, face, *pose["back_arm"])
    body(s, face, pose)
    if mouse:
        mouse_head(s, h, state)
    else:
        human_head(s, face, h, state)
    eyes_of(s, h, state)
    if mouse:
        pass
    else:
        mouth_of(s, h, state)
        if face["hair"] == "monocle" and state != "ecrase":
            c = h.at(0.68, 0.1)
            s.ellipse(c[0], c[1], 17, 18, "none", width=4.5)
            s.curve(f"M{num(c[0] + 2)} {num(c[1] + 18)} Q{num(c[0] - 10)} {num(c[1] + 40)} "
                    f"{num(c[0] - 30)} {num(c[1] + 44)}", stroke=common.GOLD, width=3)
        hat(s, face, h)
    if not arms_up:
        arm(s, face, *pose["front_arm"])
    if mouse and state == "ecrase":
        m = h.at(0.62, 0.56)
        s.curve(f"M{num(m[0] - 12)} {num(m[1])} q5 -6 10 0 q5 6 10 0", width=5)
    return s, face, pose


def points_of(face_id, state):
    pose = POSES[state]
    w, height = pose["size"]
    h = pose["head"]
    hem_y = pose["legs"][0][3]
    hem = [round((pose["legs"][0][0] + pose["legs"][1][1]) / 2), hem_y]
    top_y = h.cy - h.ry * 1.2 - h.hat_lift
    if FACES[face_id]["hat"] == "souris":
        top_y = h.cy - h.ry - h.rx * 1.2 - h.hat_lift
    points = {"hem": hem, "head_top": [round(h.cx), round(max(top_y, 4))],
              "main_basse": list(pose["main_basse"])}
    if state == "debout":
        ankle = 356 - ghost.ANKLE_ABOVE - (356 - ghost.HEM_ABOVE - hem_y)
        points["botte_arriere"] = [round((pose["legs"][0][0] + pose["legs"][0][1]) / 2) - 6,
                                   ankle]
        points["botte_avant"] = [round((pose["legs"][1][0] + pose["legs"][1][1]) / 2) - 6, ankle]
        points["main_haute"] = [pose["front_arm"][1][0], pose["front_arm"][1][1] - 40]
    return points


def picture_name(face_id, state, mask=False):
    return f"mini/{face_id}-{state}" + ("-masque" if mask else "")


def pictures():
    result = {}
    for face_id in FACES:
        for state in STATES:
            s, _, pose = figure(face_id, state)
            w, h = pose["size"]
            result[picture_name(face_id, state)] = svg(w, h, s.render())
            mask_body = [f'<rect width="{w}" height="{h}" fill="#000000"/>'] + s.render(mask=True)
            result[picture_name(face_id, state, True)] = svg(w, h, mask_body)
    return result


def rig():
    """The flat-layout entries of every face, in a stable order."""
    entries = {}
    for face_id, face in FACES.items():
        for state in STATES:
            w, h = POSES[state]["size"]
            entry = {"image": picture_name(face_id, state) + ".png", "size": [w, h],
                     "masque_equipe": picture_name(face_id, state, True) + ".png"}
            entry.update(points_of(face_id, state))
            if state == "debout" and "recrue" in face:
                entry["recrue"] = face["recrue"]
            entries[f"{face_id}-{state}"] = entry
    return entries


def art():
    return {ghost.WAREHOUSE + name + ".svg": text for name, text in pictures().items()}
