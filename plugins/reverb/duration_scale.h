// Maps a 0..1 duration setting to the time scale of a bank of delay elements: 0.125 to 1
// below 0.45, exactly 1 in the middle, 1 to 2 above 0.55.
#pragma once

double durationScale(float v);
