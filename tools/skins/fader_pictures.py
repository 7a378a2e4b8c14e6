"""The slate fader pictures the effect and tempo dialogs share: a fader's
well (the skin's slate a step lighter than the dialog's ground, sunk with the
skin's shade at the top and left and its light at the bottom and right, round
a near-black slot) and its thumb (a raised cap lit with the skin's edge at the
top and left, its darkest shade at the bottom and right, a face shaded down and
a grip line of the skin's text across the fader's run).

Used by make_bpm_skin.py, make_gater_skin.py and make_fft_filter_skin.py.
"""

from make_skins import Picture

WELL = (50, 54, 66)
WELL_SHADE = (22, 24, 30)
WELL_LIGHT = (78, 84, 98)
SLOT = (10, 12, 16)
CAP_LIGHT = (104, 112, 128)
CAP_DARK = (16, 18, 24)
CAP_UPPER = (78, 84, 98)
CAP_LOWER = (52, 56, 66)
GRIP = (224, 228, 236)


def well(width, height, slot):
    """A well of width x height with the sunken slot whose outer edge is the
    rectangle slot (left, top, right, bottom)."""
    left, top, right, bottom = slot
    p = Picture(width, height, WELL)
    p.frame(0, 0, width, height, WELL_SHADE, WELL_LIGHT)
    p.fill(left + 1, top + 1, right - 1, bottom - 1, SLOT)
    p.frame(left, top, right, bottom, WELL_SHADE, WELL_LIGHT)
    return p


def thumb(width, height):
    """A thumb of width x height; its grip line runs along the longer side, so
    across the run of the fader it moves on."""
    p = Picture(width, height, CAP_UPPER)
    p.gradient(1, 1, width - 1, height - 1, CAP_UPPER, CAP_LOWER)
    p.frame(0, 0, width, height, CAP_LIGHT, CAP_DARK)
    if width < height:
        p.fill(width // 2 - 1, 2, width // 2 + 1, height - 2, GRIP)
    else:
        p.fill(2, height // 2 - 1, width - 2, height // 2 + 1, GRIP)
    return p
