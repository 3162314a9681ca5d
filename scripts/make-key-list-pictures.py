#!/usr/bin/env python3
"""Draws the key list pictures of the help dialog, one per interface
language (400 x 500 each), and writes them as PNG files and as the C++ byte
tables the editor is built with: 32700 German, 32701 French, 32702 Italian,
32703 English. Each lists the editor's keyboard shortcuts in two groups,
editing and playing, every line its keys as key caps and their meaning.

Run from any folder; it rewrites resources/pictures/327*.png and
platform/linux/KeyListPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import Picture, write_pictures  # noqa: E402

W, H = 400, 500
PAPER = (0xFF, 0xFD, 0xF4)
INK = (0x20, 0x20, 0x28)
HEADING = (0x20, 0x40, 0x90)
RULE = (0xC0, 0xC8, 0xD8)
CAP_FACE = (0xEE, 0xEE, 0xEE)
CAP_EDGE = (0x70, 0x70, 0x78)
CAP_SHADE = (0xB8, 0xB8, 0xC0)

# A 5 x 9 font: rows 0-6 from the cap height to the baseline, 7-8 the
# descenders. Accents are drawn above it (see ACCENTS).
G = {
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "D": "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "E": "#####|#....|#....|####.|#....|#....|#####",
    "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "N": "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.",
    "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
    "a": ".....|.....|.###.|....#|.####|#...#|.####",
    "b": "#....|#....|####.|#...#|#...#|#...#|####.",
    "c": ".....|.....|.###.|#....|#....|#...#|.###.",
    "d": "....#|....#|.####|#...#|#...#|#...#|.####",
    "e": ".....|.....|.###.|#...#|#####|#....|.###.",
    "f": "..##.|.#..#|.#...|###..|.#...|.#...|.#...",
    "g": ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###.",
    "h": "#....|#....|#.##.|##..#|#...#|#...#|#...#",
    "i": "..#..|.....|.##..|..#..|..#..|..#..|.###.",
    "j": "...#.|.....|..##.|...#.|...#.|...#.|...#.|#..#.|.##..",
    "k": "#....|#....|#..#.|#.#..|##...|#.#..|#..#.",
    "l": ".##..|..#..|..#..|..#..|..#..|..#..|.###.",
    "m": ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#",
    "n": ".....|.....|#.##.|##..#|#...#|#...#|#...#",
    "o": ".....|.....|.###.|#...#|#...#|#...#|.###.",
    "p": ".....|.....|####.|#...#|#...#|#...#|####.|#....|#....",
    "q": ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#",
    "r": ".....|.....|#.##.|##..#|#....|#....|#....",
    "s": ".....|.....|.####|#....|.###.|....#|####.",
    "t": ".#...|.#...|###..|.#...|.#...|.#..#|..##.",
    "u": ".....|.....|#...#|#...#|#...#|#..##|.##.#",
    "v": ".....|.....|#...#|#...#|#...#|.#.#.|..#..",
    "w": ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",
    "x": ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    "y": ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###.",
    "z": ".....|.....|#####|...#.|..#..|.#...|#####",
    "ß": ".##..|#..#.|#..#.|#.#..|#..#.|#...#|#.##.",
    "0": ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    "1": "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    "8": ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    " ": ".....|.....|.....|.....|.....|.....|.....",
    ".": ".....|.....|.....|.....|.....|.##..|.##..",
    ",": ".....|.....|.....|.....|.....|.##..|.##..|..#..|.#...",
    "'": "..#..|..#..|.#...|.....|.....|.....|.....",
    "(": "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ")": ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
    "+": ".....|..#..|..#..|#####|..#..|..#..|.....",
    "-": ".....|.....|.....|#####|.....|.....|.....",
    ":": ".....|.##..|.##..|.....|.##..|.##..|.....",
    "/": "....#|....#|...#.|..#..|.#...|#....|#....",
}

# Marks two rows high, drawn in the two rows above a letter's top.
ACCENTS = {
    "acute": "...#.|..#..",
    "grave": ".#...|..#..",
    "circumflex": "..#..|.#.#.",
    "diaeresis": ".#.#.|.....",
}
# Lower-case letters carry the mark in their own empty rows 0-1 (an i
# loses its dot); capitals carry it above the cap height.
COMPOSED = {
    "é": ("e", "acute"), "è": ("e", "grave"), "ê": ("e", "circumflex"), "à": ("a", "grave"),
    "â": ("a", "circumflex"), "ù": ("u", "grave"), "û": ("u", "circumflex"), "ô": ("o", "circumflex"),
    "î": ("ı", "circumflex"), "ì": ("ı", "grave"), "ò": ("o", "grave"), "ç": ("c", "cedilla"),
    "ä": ("a", "diaeresis"), "ö": ("o", "diaeresis"), "ü": ("u", "diaeresis"),
    "É": ("E", "acute"), "Ä": ("A", "diaeresis"), "Ö": ("O", "diaeresis"), "Ü": ("U", "diaeresis"),
}
G["ı"] = ".....|.....|.##..|..#..|..#..|..#..|.###."


def glyph_rows(ch):
    """The rows of a character from 2 above the cap height: 11 rows."""
    blank = "....."
    if ch in COMPOSED:
        base, mark = COMPOSED[ch]
        rows = [blank, blank] + G[base].split("|")
        rows += [blank] * (11 - len(rows))
        if mark == "cedilla":
            rows[9], rows[10] = "..#..", ".##.."
        else:
            top = 0 if base.isupper() else 2
            for i, line in enumerate(ACCENTS[mark].split("|")):
                rows[top + i] = "".join("#" if a == "#" or b == "#" else "." for a, b in zip(rows[top + i], line))
        return rows
    rows = [blank, blank] + G[ch].split("|")
    return rows + [blank] * (11 - len(rows))


ADVANCE = 6


def text_width(s):
    return len(s) * ADVANCE - 1


def draw_text(p, s, left, top, colour, bold=False):
    """top is the cap height's row; the accents go 2 rows above it."""
    for k, ch in enumerate(s):
        for r, bits in enumerate(glyph_rows(ch)):
            for c, bit in enumerate(bits):
                if bit == "#":
                    x, y = left + k * ADVANCE + c, top - 2 + r
                    p.put(x, y, colour)
                    if bold:
                        p.put(x + 1, y, colour)


def draw_big(p, s, left, top, colour):
    """Twice the size, for the title."""
    for k, ch in enumerate(s):
        for r, bits in enumerate(glyph_rows(ch)):
            for c, bit in enumerate(bits):
                if bit == "#":
                    p.rect(left + (k * ADVANCE + c) * 2, top + (r - 2) * 2, 2, 2, colour)


# Key caps: a label, or a drawn symbol for the arrows, Shift, Backspace and
# the space bar.
CAP_H = 15


def cap_width(label):
    if label in SYMBOLS:
        return SYMBOLS[label][0]
    return max(13, text_width(label) + 8)


def draw_cap(p, left, top, label):
    w = cap_width(label)
    p.rect(left + 1, top, w - 2, CAP_H, CAP_EDGE)
    p.rect(left, top + 1, w, CAP_H - 2, CAP_EDGE)
    p.rect(left + 1, top + 1, w - 2, CAP_H - 2, CAP_FACE)
    p.rect(left + 1, top + CAP_H - 3, w - 2, 2, CAP_SHADE)
    if label in SYMBOLS:
        SYMBOLS[label][1](p, left, top, w)
    else:
        draw_text(p, label, left + (w - text_width(label)) // 2, top + 3, INK)
    return w


def arrow(direction):
    def draw(p, left, top, w):
        cx, cy = left + w // 2, top + 6
        if direction == "left":
            p.polygon([(cx - 5, cy + 0.5), (cx - 1, cy - 3.5), (cx - 1, cy + 4.5)], INK)
            p.rect(cx - 1, cy - 1, 6, 3, INK)
        elif direction == "right":
            p.polygon([(cx + 6, cy + 0.5), (cx + 2, cy - 3.5), (cx + 2, cy + 4.5)], INK)
            p.rect(cx - 4, cy - 1, 6, 3, INK)
    return draw


def shift(p, left, top, w):
    cx, y = left + w // 2, top + 2
    p.polygon([(cx + 0.5, y), (cx - 4.5, y + 5), (cx + 5.5, y + 5)], INK)
    p.rect(cx - 1, y + 5, 3, 4, INK)


def backspace(p, left, top, w):
    cx, cy = left + w // 2, top + 6
    p.polygon([(cx - 9, cy + 0.5), (cx - 4, cy - 4.5), (cx - 4, cy + 5.5)], INK)
    p.rect(cx - 4, cy - 1, 13, 3, INK)


def space(p, left, top, w):
    p.rect(left + 8, top + 8, w - 16, 1, CAP_EDGE)
    p.rect(left + 8, top + 6, 1, 2, CAP_EDGE)
    p.rect(left + w - 9, top + 6, 1, 2, CAP_EDGE)


SYMBOLS = {
    "<LEFT>": (17, arrow("left")),
    "<RIGHT>": (17, arrow("right")),
    "<SHIFT>": (25, shift),
    "<BACK>": (31, backspace),
    "<SPACE>": (70, space),
}

# The keys of each line: a list of combinations, each a list of caps
# joined by "+"; the combinations follow one another. The colours' letters
# come in two rows; "z" and "y" are both the upper row's sixth.
def keys(ctrl, upper_row):
    colour_rows = [[[c] for c in upper_row], [[c] for c in "ASDFGHJK"]]
    return {
        "size": [["+"], ["-"]],
        "thin": [[ctrl]],
        "straight": [["<SHIFT>"]],
        "colour": colour_rows,
        "step": [["<LEFT>"], ["<RIGHT>"]],
        "page": [["<SHIFT>", "<LEFT>"], ["<RIGHT>"]],
        "text": [[ctrl, "<LEFT>"], ["<RIGHT>"]],
        "from": [[ctrl, "8"]],
        "delete": [["<BACK>"]],
        "edit": [["<SPACE>"]],
        "palette": [["Tab"]],
        "menubar": [["<SHIFT>", "M"]],
        "show": [["."]],
        "pause": [["P"]],
        "stop": [["Esc"]],
        "repeat": [["<SPACE>"]],
    }


EDITING = ["size", "thin", "straight", "colour", "step", "page", "text", "from", "delete", "edit", "palette",
           "menubar", "show"]
PLAYING = ["pause", "stop", "repeat"]

LANGUAGES = {
    "english": {
        "upper row": "QWERTYUI",
        "ctrl": "Ctrl",
        "title": "Keyboard Commands", "editing": "Editing", "playing": "Playing",
        "size": "Stroke size",
        "thin": "Force stroke size to 1 point",
        "straight": "Horizontal or vertical stroke",
        "colour": "Change colour",
        "step": "Forward or backward",
        "page": "Next or previous page transition",
        "text": "Next or previous text",
        "from": "Playback from the current position",
        "delete": "Delete the active element",
        "edit": "Edit the active element",
        "palette": "Move the tool palette",
        "menubar": "Show or hide the menu bar (full screen only)",
        "show": "Show the active element",
        "pause": "Pause and resume the animation",
        "stop": "Stop the animation",
        "repeat": "Repeat the last sequence",
    },
    "french": {
        "upper row": "QWERTYUI",
        "ctrl": "Ctrl",
        "title": "Commandes du clavier", "editing": "Édition", "playing": "Lecture",
        "size": "Épaisseur du trait",
        "thin": "Forcer l'épaisseur du trait à 1 point",
        "straight": "Trait horizontal ou vertical",
        "colour": "Changer de couleur",
        "step": "Avancer ou reculer",
        "page": "Transition de page suivante ou précédente",
        "text": "Texte suivant ou précédent",
        "from": "Lecture depuis la position actuelle",
        "delete": "Supprimer l'élément actif",
        "edit": "Modifier l'élément actif",
        "palette": "Déplacer la palette d'outils",
        "menubar": "Afficher ou masquer la barre de menus (plein écran seulement)",
        "show": "Montrer l'élément actif",
        "pause": "Mettre en pause et reprendre l'animation",
        "stop": "Arrêter l'animation",
        "repeat": "Répéter la dernière séquence",
    },
    "italian": {
        "upper row": "QWERTYUI",
        "ctrl": "Ctrl",
        "title": "Comandi da tastiera", "editing": "Modifica", "playing": "Riproduzione",
        "size": "Spessore del tratto",
        "thin": "Forza lo spessore del tratto a 1 punto",
        "straight": "Tratto orizzontale o verticale",
        "colour": "Cambia colore",
        "step": "Avanti o indietro",
        "page": "Transizione di pagina successiva o precedente",
        "text": "Testo successivo o precedente",
        "from": "Riproduci dalla posizione attuale",
        "delete": "Elimina l'elemento attivo",
        "edit": "Modifica l'elemento attivo",
        "palette": "Sposta la tavolozza degli strumenti",
        "menubar": "Mostra o nascondi la barra dei menu (solo a schermo intero)",
        "show": "Mostra l'elemento attivo",
        "pause": "Pausa e ripresa dell'animazione",
        "stop": "Ferma l'animazione",
        "repeat": "Ripeti l'ultima sequenza",
    },
    "german": {
        "upper row": "QWERTZUI",
        "ctrl": "Strg",
        "title": "Tastaturbefehle", "editing": "Bearbeiten", "playing": "Abspielen",
        "size": "Strichstärke",
        "thin": "Strichstärke auf 1 Punkt festlegen",
        "straight": "Waagrechter oder senkrechter Strich",
        "colour": "Farbe wechseln",
        "step": "Vorwärts oder rückwärts",
        "page": "Nächster oder vorheriger Seitenübergang",
        "text": "Nächster oder vorheriger Text",
        "from": "Abspielen ab der aktuellen Stelle",
        "delete": "Aktives Element löschen",
        "edit": "Aktives Element bearbeiten",
        "palette": "Werkzeugpalette verschieben",
        "menubar": "Menüleiste zeigen oder verbergen (nur Vollbild)",
        "show": "Aktives Element zeigen",
        "pause": "Animation anhalten und fortsetzen",
        "stop": "Animation beenden",
        "repeat": "Letzte Sequenz wiederholen",
    },
}

MARGIN = 14
TEXT_LEFT = 168
LINE = 11


def wrap(s, width):
    """Lines of s, broken at spaces, none wider than width pixels."""
    lines, line = [], ""
    for word in s.split(" "):
        trial = word if not line else line + " " + word
        if text_width(trial) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    return lines + [line]


def draw_keys(p, combos, left, top):
    x = left
    for i, combo in enumerate(combos):
        if i:
            x += 3
        for j, label in enumerate(combo):
            if j:
                draw_text(p, "+", x + 1, top + 4, INK)
                x += 8
            x += draw_cap(p, x, top, label) + 1
    return x


def draw_entry(p, words, combos, top):
    """One line of the list; its height."""
    lines = wrap(words, W - MARGIN - TEXT_LEFT)
    if isinstance(combos[0][0], list):
        # Rows of caps, one below the other.
        height = 0
        for row in combos:
            draw_keys(p, row, MARGIN + 8, top + height)
            height += CAP_H + 2
    else:
        draw_keys(p, combos, MARGIN + 8, top)
        height = CAP_H
    text_top = top + 4 if len(lines) == 1 else top
    for i, line in enumerate(lines):
        draw_text(p, line, TEXT_LEFT, text_top + i * LINE, INK)
    return max(height, len(lines) * LINE) + 6


def draw_heading(p, words, top):
    draw_text(p, words, MARGIN, top, HEADING, bold=True)
    p.rect(MARGIN, top + 11, W - 2 * MARGIN, 1, RULE)
    return 20


def key_list(language):
    texts = LANGUAGES[language]
    combos = keys(texts["ctrl"], texts["upper row"])

    def draw():
        p = Picture(W, H, PAPER)
        p.rect(0, 0, W, 1, RULE)
        draw_big(p, texts["title"], MARGIN, 16, HEADING)
        top = 44
        for group, names in (("editing", EDITING), ("playing", PLAYING)):
            top += draw_heading(p, texts[group], top)
            for name in names:
                top += draw_entry(p, texts[name], combos[name], top)
            top += 6
        assert top <= H, (language, top)
        return p
    return draw


PICTURES = [
    (32700, "key-list-german", key_list("german")),
    (32701, "key-list-french", key_list("french")),
    (32702, "key-list-italian", key_list("italian")),
    (32703, "key-list-english", key_list("english")),
]


def main():
    write_pictures(__file__, "The help dialog's key lists, one per interface language.", "KeyListPictures.inc",
                   PICTURES, "KELVARO_KEY_LIST_PICTURES")


if __name__ == "__main__":
    main()
