// The jingle's sound requester and the project information box.
#pragma once

#include <cstdint>

#include "host_types.h"

// Buffer sizes chooseJingle needs: 1000 bytes for the file, 1000 16-bit units for the title.
enum { JINGLE_TEXT_SIZE = 1000 };

// Lets the user pick a sound with the host's requester. 1 with the file
// name, its title and its orientation filled; 0 when cancelled or the
// requester cannot give them (logged).
int32_t chooseJingle(char* file, xchar* title, int32_t* orientation);

// Shows the version and the element counts in a text requester.
void showProjectInfo();
