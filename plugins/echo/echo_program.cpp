/*
 * Sets a program to the echo's starting values and gives it its default name through setInit.
 */
#include "echo_program.h"

void setProgramDefaults(EchoProgram& program) {
    program.delay1 = 0.5f;
    program.feedback1 = 0.5f;
    program.volumeLeft = 0.75f;
    program.delay2 = 0.25f;
    program.feedback2 = 0.0f;
    program.volumeRight = 0.75f;
    program.balance2 = 1.0f;
    program.link = 0.0f;
    program.name.setInit();
}
