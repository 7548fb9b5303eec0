// Text requesters: notices and yes/no questions. The question is recorded and
// answered from the queued answers; once they run out, by the user in a dialog
// when the real window is open, else no.
#include <cstdio>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_requester.h"

HOST_API int32_t vreqTextRequest(TextRequest* request) {
    if (!request) return -1;
    auto& s = standin::state();
    StandinTextRequest shown;
    if (request->title) shown.title = reinterpret_cast<const char16_t*>(request->title);
    if (request->text) shown.text = reinterpret_cast<const char16_t*>(request->text);
    shown.style = request->style;
    s.textRequests.push_back(shown);
    int answer = 0;
    if (s.answers.empty()) standin::gui::runWaitingAnswerLines();
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.erase(s.answers.begin());
    } else if (standin::gui::dialogsShown()) {
        // With the real window open the user answers in a dialog.
        const bool yesNo = request->style == TEXT_REQUEST_YES_NO;
        const int chosen = standin::gui::runDialog(shown.title, shown.text,
                                                   yesNo ? std::vector<std::u16string>{u"Yes", u"No"}
                                                         : std::vector<std::u16string>{u"OK"},
                                                   nullptr);
        answer = chosen == 0 ? 1 : 0;
    }
    request->answer = request->style == TEXT_REQUEST_YES_NO ? answer : 1;
    if (s.printLevel >= 6)
        std::fprintf(stderr, "[requester] %s: %s\n", standinFromText(request->title).c_str(),
                     standinFromText(request->text).c_str());
    return 0;
}

std::vector<StandinTextRequest> standinTextRequests() { return standin::state().textRequests; }
void standinQueueAnswer(int answer) { standin::state().answers.push_back(answer); }
