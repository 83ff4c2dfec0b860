"""Which display scales the pictures are stored at and the resource id of each
rendering. The toolkit's picture_scale.h holds the same scheme in C++.

Every picture is drawn afresh at each stored scale: its pixel fonts, keys and
masks are rendered for that scale, never enlarged from the 1x file. Scales in
between are made at run time from the next larger stored picture.
"""

STORED_SCALES = (1, 2, 3)

# The 1x picture keeps its id N (1001 to 1999); its rendering at scale s is
# stored as N + (s - 1) * ID_STEP_PER_SCALE, so 1001 has 2001 at 2x and 3001 at 3x.
ID_STEP_PER_SCALE = 1000


def scaled_picture_id(base_id, scale):
    if scale not in STORED_SCALES:
        raise ValueError("no stored rendering at scale %r" % (scale,))
    return base_id + (scale - 1) * ID_STEP_PER_SCALE


def every_scale(render_at):
    """{resource id: file bytes} for every stored scale, where render_at(scale)
    gives {1x id: file bytes} of the pictures rendered at that scale."""
    files = {}
    for scale in STORED_SCALES:
        for base_id, data in render_at(scale).items():
            files[scaled_picture_id(base_id, scale)] = data
    return files
