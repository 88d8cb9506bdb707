/*
 * Emits the double instantiation that the header's extern template declaration leaves to one
 * translation unit.
 */
#include "dsp/API5500.h"

template class API5500<double>;
