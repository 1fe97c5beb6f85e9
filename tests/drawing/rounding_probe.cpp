// Exits 0 when the floating-point units compute as the float64 bound of the decided rows
// assumes, 1 when they do not. Under valgrind, whose x87 keeps the control word at 64 bits but
// computes at 53, it must exit 1, or rows would be decided on a bound that no longer holds.

#include "drawing/stage_estimate.h"

int main() { return qsplot::RoundsAsTheBoundAssumes() ? 0 : 1; }
