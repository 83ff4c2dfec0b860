/*
 * Builds one program from fixed per-band stored values with every band's enable at 0.0, then gives
 * it the init name.
 */
#include "eq_program.h"

EqProgram factoryProgram() {
    EqProgram p{{0.0f, 0.015873f, 0.015873f, 0.0f},
                {0.0040040035f, 0.039039031f, 0.099099100f, 0.59959936f},
                {0.5f, 0.5f, 0.5f, 0.5f},
                {0.0f, 0.0f, 0.0f, 0.0f},
                {}};
    // The braces only value-initialise the name; setInit then sets it.
    p.name.setInit();
    return p;
}
