// ...while the files folder shows the file in a graph window.
#include "app/Clock.h"
#include "graph/UGraph.h"
