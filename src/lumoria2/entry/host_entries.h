// Host entry points the plug-in finds by name at start-up rather than linking
// to them, because older hosts may lack them.
#pragma once

#include <cstdint>

#include "host_main.h"

struct Image;
struct ResCatalogue;

// The host's "mainSaveProject", or null when the host has none.
extern MainSaveProjectFn saveProjectHook;

// The scaler that brings pictures to their size: "opScaleImage" when the host
// has it by name, else the host's txOpScale.
typedef int32_t (*ScaleCallback)(const Image* source, Image* target, int32_t flags);
extern ScaleCallback scaleCallback;

// The host's "vgGetScaledResImage2" (catalogue, number, height, 0, 4), or null.
typedef Image* (*ScaledResImageHook)(ResCatalogue* catalogue, int32_t number, int32_t height, int32_t flags,
                                     int32_t mode);
extern ScaledResImageHook scaledResImageHook;

// Looks up the save hook by name.
void findSaveProjectHook();
// Looks up the scaler by name, falling back to txOpScale; notes which one with
// an information code (1400 found, 1396 fallback).
void findScaleCallback();
// Looks up all three entries (start-up).
void findHostEntries();
// Calls the save hook with 1 when it was found: after every creation or
// deletion of a host AV record.
void callSaveHook();
