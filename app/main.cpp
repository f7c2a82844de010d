// Process entry: the engine object is built during static initialisation, before main runs.
#include "app/engine.h"

Tamrik::CEngine g_Engine;

// The command line is not read. A run that could not start ends with status 1, so that a
// launcher can tell it from a quit.
int main()
{
    return g_Engine.Run() ? 0 : 1;
}
