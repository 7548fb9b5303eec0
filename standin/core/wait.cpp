// The platform's wait, counted so that tests need not sleep.
#include <chrono>
#include <thread>

#include "host_system.h"
#include "standin/core/state.h"

HOST_API void Sleep(uint32_t milliseconds) {
    auto& s = standin::state();
    s.waits.push_back(milliseconds);
    if (s.realWaits) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::vector<uint32_t> standinWaits() { return standin::state().waits; }
void standinSetRealWaits(bool real) { standin::state().realWaits = real; }
