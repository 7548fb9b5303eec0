// The settings gadgets of the host's transition operators: one slider per
// value of the operator's preference record, on a sub-panel of the caller's
// window; moving a slider changes the loaded operator's record at once.
#include <algorithm>
#include <map>

#include "host_gui.h"
#include "host_main.h"
#include "standin/standin.h"
#include "standin/storyboard/storyboard.h"

namespace {

struct OperatorGui {
    VgPanel* panel = nullptr;  // the sub-panel holding the gadgets
    HostOperator* op = nullptr;
    std::vector<VgElement> sliders;  // one per value of the record
};

std::map<int32_t, OperatorGui>& guis() {
    static std::map<int32_t, OperatorGui> g;
    return g;
}
int32_t nextState = 1;

}  // namespace

HOST_API int32_t mainBuildOpGui(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                HostOperator* op, int32_t* state) {
    if (!panel || !op || !op->kind || !state || width < 40 || height < 20) return -1;
    VgPanel* sub = vgCreatePanel(panel, x, y, width, height, 256, 2048, 0);
    if (!sub) return -1;
    OperatorGui gui;
    gui.panel = sub;
    gui.op = op;
    const auto& settings = op->kind->settings;
    const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(settings.size()));
    const int32_t rowHeight = std::min<int32_t>(36, height / rows);
    static const std::u16string format = u"%ld";
    for (size_t n = 0; n < settings.size(); ++n) {
        const standin::TransitionSetting& s = settings[n];
        const std::u16string label = standinToText(s.label);
        const VgElement slider = vgAddSlider(sub, 4, 4 + static_cast<int32_t>(n) * rowHeight, width - 8, rowHeight - 8,
                                             s.minimum, s.maximum, standin::prefsValue(*op->kind, op->prefs, n),
                                             reinterpret_cast<const xchar*>(label.c_str()),
                                             reinterpret_cast<const xchar*>(format.c_str()), nullptr);
        if (!slider) {
            vgRemovePanel(sub);
            return -1;
        }
        gui.sliders.push_back(slider);
    }
    *state = nextState++;
    guis()[*state] = gui;
    return 0;
}

HOST_API int32_t mainDoOpGui(const GuiMessage* message, int32_t state, HostOperator* op, VgPanel*, int32_t, int32_t,
                             int32_t, int32_t* result1, int32_t* result2) {
    auto it = guis().find(state);
    if (!message || it == guis().end() || it->second.op != op || message->type != GUI_MSG_ELEMENT) return 1;
    const OperatorGui& gui = it->second;
    const auto found = std::find(gui.sliders.begin(), gui.sliders.end(), message->event.element);
    // A new value, the drag let go, or given up (the value it started from): the record follows.
    const int32_t code = message->event.code;
    if (found == gui.sliders.end() ||
        (code != EVENT_SLIDER_CHANGED && code != EVENT_SLIDER_RELEASED && code != EVENT_SLIDER_CANCELLED))
        return 1;
    const size_t n = static_cast<size_t>(found - gui.sliders.begin());
    const standin::TransitionSetting& s = op->kind->settings[n];
    const int32_t value = std::clamp(message->event.value, s.minimum, s.maximum);
    standin::setPrefsValue(op->prefs, n, value);
    if (result1) *result1 = static_cast<int32_t>(n);
    if (result2) *result2 = value;
    return 0;
}

HOST_API int32_t mainRemoveOpGui(VgPanel*, int32_t state) {
    auto it = guis().find(state);
    if (it == guis().end()) return -1;
    vgRemovePanel(it->second.panel);
    guis().erase(it);
    return 0;
}
