#pragma once

namespace tamiro::gtk {

// Initialises GTK on the user's display. An X server that has just lost its
// last client (say, this program's previous instance, crashed) resets and
// refuses connections for that moment, so a refused connection is tried again
// for a few seconds before the start gives up. False when there is no display
// to be had.
bool openDisplay(int& argc, char**& argv);

}  // namespace tamiro::gtk
