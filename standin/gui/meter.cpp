// Progress meters: a small window on the screen with the meter's text, a bar
// and the count. Headless, the meter is also printed as a bar on the terminal:
// on stderr when it is a terminal or LUMORIA2_METER_BAR=1 is set, or on the
// stream given with standinSetMeterStream, so test and CI logs stay clean.
// Every meter is recorded for the tests.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "standin/core/state.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_requester.h"

struct Meter {
    size_t index;  // into the recorded meters
    RequestRecord window;
    int barX, barY, barWidth, barHeight;  // on the screen
};

namespace {

using namespace standin::gui;

// Where the terminal bar goes, or null for none.
FILE* barStream() {
    if (realWindowOpen()) return nullptr;  // the window shows the meter
    if (FILE* f = standin::state().meterStream) return f;
    const char* forced = std::getenv("LUMORIA2_METER_BAR");
    if ((forced && std::strcmp(forced, "1") == 0) || isatty(STDERR_FILENO)) return stderr;
    return nullptr;
}

int positionOf(const StandinMeter& m) { return m.positions.empty() ? 0 : m.positions.back(); }

std::u16string countText(const StandinMeter& m) {
    return standinToText(std::to_string(positionOf(m)) + " / " + std::to_string(m.maximum));
}

void printBar(const StandinMeter& m) {
    FILE* out = barStream();
    if (!out) return;
    const int position = positionOf(m);
    const int width = 30;
    const int filled = m.maximum > 0 ? width * std::clamp(position, 0, m.maximum) / m.maximum : 0;
    std::fprintf(out, "\r%s [", standinFromText(reinterpret_cast<const xchar*>(m.title.c_str())).c_str());
    for (int i = 0; i < width; ++i) std::fputc(i < filled ? '#' : ' ', out);
    std::fprintf(out, "] %d/%d", position, m.maximum);
    std::fflush(out);
}

// The bar and the count in the meter's window.
void drawMeter(const Meter& meter, const StandinMeter& m) {
    if (!meter.window.panel) return;
    const int position = std::clamp(positionOf(m), 0, std::max(0, m.maximum));
    const int filled = m.maximum > 0 ? static_cast<int>(static_cast<long long>(meter.barWidth - 2) * position / m.maximum) : 0;
    fillRect(meter.barX, meter.barY, meter.barWidth, meter.barHeight, 0xFF20242Au);
    frameRect(meter.barX, meter.barY, meter.barWidth, meter.barHeight, kBorder);
    fillRect(meter.barX + 1, meter.barY + 1, filled, meter.barHeight - 2, kGadgetActive);
    const std::u16string count = countText(m);
    drawText(meter.barX + (meter.barWidth - textWidth(count, 0)) / 2, meter.barY + (meter.barHeight - fontHeight(0)) / 2,
             count, 0, kText, meter.barX, meter.barY, meter.barWidth, meter.barHeight);
    presentScreen();
}

// Opens the meter's window: the text above a bar. A screen too small leaves
// the meter without a window (it still counts and prints).
void openWindow(Meter& meter, const StandinMeter& m) {
    const int pad = vgConvertWidth(8), row = rowHeight();
    const int width = std::min(screen().width - 8, std::max(vgConvertWidth(320), textWidth(m.title, 0) + 2 * pad));
    meter.window = RequestRecord{};
    meter.window.width = static_cast<int16_t>(width);
    meter.window.height = static_cast<int16_t>(3 * pad + 2 * row);
    meter.window.style = REQUEST_NO_TITLE;
    if (vreqCreateRequest(&meter.window) != 0) {
        meter.window.panel = nullptr;
        return;
    }
    vgAddTextGadget(meter.window.panel, pad, pad, width - 2 * pad, row, reinterpret_cast<const xchar*>(m.title.c_str()),
                    0, nullptr);
    VgPanel* p = meter.window.panel;
    meter.barX = p->x + pad;
    meter.barY = p->y + 2 * pad + row;
    meter.barWidth = width - 2 * pad;
    meter.barHeight = row;
}

}  // namespace

HOST_API Meter* vreqOpenMeter(MeterRecord* record) {
    auto& s = standin::state();
    if (!record || s.failMeters) return nullptr;
    auto* meter = new (std::nothrow) Meter{s.meters.size(), {}, 0, 0, 0, 0};
    if (!meter) return nullptr;
    s.meters.push_back({record->text ? std::u16string(reinterpret_cast<const char16_t*>(record->text)) : u"",
                        record->maximum, {}, false});
    openWindow(*meter, s.meters.back());
    drawMeter(*meter, s.meters.back());
    printBar(s.meters.back());
    return meter;
}

HOST_API int32_t vreqUpdateMeter(Meter* meter, int32_t mode, int32_t n) {
    auto& s = standin::state();
    if (!meter || meter->index >= s.meters.size() || mode != 3) return -1;
    s.meters[meter->index].positions.push_back(n);
    drawMeter(*meter, s.meters[meter->index]);
    printBar(s.meters[meter->index]);
    return 0;
}

HOST_API void vreqCloseMeter(Meter* meter) {
    auto& s = standin::state();
    if (!meter) return;
    if (meter->index < s.meters.size()) {
        s.meters[meter->index].closed = true;
        if (FILE* out = barStream()) {
            std::fputc('\n', out);
            std::fflush(out);
        }
    }
    vreqDeleteRequest(&meter->window);
    delete meter;
}

std::vector<StandinMeter> standinMeters() { return standin::state().meters; }
void standinFailMeters(bool fail) { standin::state().failMeters = fail; }
void standinSetMeterStream(FILE* stream) { standin::state().meterStream = stream; }
