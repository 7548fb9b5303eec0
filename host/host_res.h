// The host's resource catalogues: numbered texts and icons of a plug-in.
#pragma once

#include "host_types.h"

struct Image;
struct ResCatalogue;  // opaque

// Loads a string catalogue by name; the caller frees it with resFreeStrings. Null when missing.
HOST_API ResCatalogue* resLoadStrings(const char* name);
HOST_API void resFreeStrings(ResCatalogue* catalogue);
// A text of a catalogue, owned by the catalogue. An empty text for an unknown number.
HOST_API const xchar* resGetString(ResCatalogue* catalogue, int32_t number);

// Loads an image catalogue by name; freed with resFreeImages. Null when missing.
HOST_API ResCatalogue* resLoadImages(const char* name);
HOST_API void resFreeImages(ResCatalogue* catalogue);
// An icon of a catalogue, owned by the catalogue, or null.
HOST_API Image* resGetImage(ResCatalogue* catalogue, int32_t number);
