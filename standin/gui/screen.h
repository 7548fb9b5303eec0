// Stand-in internals of the screen: the framebuffer every window, gadget and
// drawing call paints into, and the text helper. The plug-in sees host_gui.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin::gui {

struct Screen {
    int width = 1280;
    int height = 720;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
    int refreshOff = 0;            // nesting of vgDisableRefresh
    uint32_t pen = 0xFFFFFFFFu;    // vgSetPixel colour, 0xAARRGGBB
    int readsOutside = 0;          // vgReadImage areas reaching past the screen's edge
};

// The screen, allocated at its configured size on first use.
Screen& screen();
// Drops every window and the framebuffer and goes back to the default size (standinReset).
void resetScreen(int width, int height);

// Drawing in screen pixels, clipped to the screen; colours are 0xAARRGGBB.
void fillRect(int x, int y, int width, int height, uint32_t argb);
void frameRect(int x, int y, int width, int height, uint32_t argb);
// Draws a text with its top-left corner at x, y, clipped to the screen and to the
// clip rectangle when its width is positive; the width drawn.
int drawText(int x, int y, const std::u16string& text, int font, uint32_t argb, int clipX = 0, int clipY = 0,
             int clipWidth = 0, int clipHeight = 0);
int textWidth(const std::u16string& text, int font);
int fontHeight(int font);
// Copies a screen area out and back (for what a panel covers); clipped.
std::vector<uint32_t> saveArea(int x, int y, int width, int height);
void restoreArea(const std::vector<uint32_t>& area, int x, int y, int width, int height);
// A format-1 colour word as the screen shows it.
uint32_t screenColour(uint32_t yuva);
// Scale of host units: the screen against 1024 x 576.
double unitScale();
// Writes the screen as an RGB PNG; false on failure.
bool saveScreenPng(const std::string& path);

}  // namespace standin::gui
