// The same application compiled as C++.
#include "own_platform_names.c"
