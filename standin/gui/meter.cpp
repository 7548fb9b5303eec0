// Progress meters. Headless, a meter is a bar on the terminal (stderr, only
// when it is a terminal); every meter is recorded for the tests.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <new>

#include "core/state.h"
#include "host_requester.h"

struct Meter {
    size_t index;  // into the recorded meters
};

namespace {

void drawBar(const StandinMeter& m) {
    if (!isatty(STDERR_FILENO)) return;
    const int position = m.positions.empty() ? 0 : m.positions.back();
    const int width = 30, filled = m.maximum > 0 ? width * std::min(position, m.maximum) / m.maximum : 0;
    std::fprintf(stderr, "\r%s [", standinFromText(reinterpret_cast<const xchar*>(m.title.c_str())).c_str());
    for (int i = 0; i < width; ++i) std::fputc(i < filled ? '#' : ' ', stderr);
    std::fprintf(stderr, "] %d/%d", position, m.maximum);
    std::fflush(stderr);
}

}  // namespace

HOST_API Meter* vreqOpenMeter(MeterRecord* record) {
    auto& s = standin::state();
    if (!record || s.failMeters) return nullptr;
    auto* meter = new (std::nothrow) Meter{s.meters.size()};
    if (!meter) return nullptr;
    s.meters.push_back({record->text ? std::u16string(reinterpret_cast<const char16_t*>(record->text)) : u"",
                        record->maximum, {}, false});
    drawBar(s.meters.back());
    return meter;
}

HOST_API int32_t vreqUpdateMeter(Meter* meter, int32_t mode, int32_t n) {
    auto& s = standin::state();
    if (!meter || meter->index >= s.meters.size() || mode != 3) return -1;
    s.meters[meter->index].positions.push_back(n);
    drawBar(s.meters[meter->index]);
    return 0;
}

HOST_API void vreqCloseMeter(Meter* meter) {
    auto& s = standin::state();
    if (!meter) return;
    if (meter->index < s.meters.size()) {
        s.meters[meter->index].closed = true;
        if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    }
    delete meter;
}

std::vector<StandinMeter> standinMeters() { return standin::state().meters; }
void standinFailMeters(bool fail) { standin::state().failMeters = fail; }
