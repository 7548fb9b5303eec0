// The element list: the show in order, and the elements the user deleted,
// kept until the editor closes so a deletion can be undone.
#pragma once

#include <cstdint>

#include "host_list.h"
#include "project_records.h"

extern HostList ElementList;
extern HostList DeletedElementList;

// Gives a zeroed element of `kind` the defaults every new element has:
// levels 100, 100, 100 with gamma 0, in the show, and no picture editor
// frame (editRect all -1). The caller sets the rest, the duration among them.
void elementInit(Element* element, int32_t kind);

// A new zeroed element with those defaults and a new uid, in no list; the
// caller frees it. Null when memory is short.
Element* elementNew(int32_t kind);

// A copy of `element` with a new uid and its own copies of the AV records
// (the save hook after each), inserted right after it. Null on failure.
Element* elementDuplicate(Element* element);

// Moves the element from ElementList to the end of DeletedElementList and
// detaches it from every collage (stamps in `projectDirectory`). 0 or -1.
int32_t elementDelete(Element* element, const char* projectDirectory);

// Brings back the element deleted last, inserted after `selected` (null: first).
// With nothing to bring back the pointer beeps. The element, or null.
Element* elementUndelete(Element* selected);

// Releases every deleted element and what it owns (shutdown).
void purgeDeletedElements(const char* projectDirectory);

// The first element of ElementList with that uid, or null.
Element* elementFindByUid(int32_t uid);

// The element's own length in frames, without its camera path: a clip's
// trimmed length, a collage's length, otherwise its duration.
int32_t elementLength(const Element* element);
