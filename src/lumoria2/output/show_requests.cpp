// The jingle's sound requester and the project information box.
#include "lumoria2/output/show_requests.h"

#include <vector>

#include "host_imagefile.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_text.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"

namespace {

constexpr int32_t kJingleNoTitle = 4262;
constexpr int32_t kJingleNoFile = 4267;
constexpr int32_t kInfoTitle = 39;
constexpr int32_t kInfoVersion = 410;
constexpr int32_t kInfoElements = 420;
constexpr int32_t kInfoInShow = 430;
constexpr int32_t kInfoLeftOut = 440;

// A catalogue string formatted with up to two numbers, appended to `text`.
// The piece gets room for the string and the digits, so no length of the
// catalogue's texts can overrun it.
void appendFormatted(std::vector<xchar>& text, int32_t number, long a, long b = 0) {
    static const xchar kEmpty[] = {0};
    // catalogue numbers: 410 420 430 440
    const xchar* format = stringCatalogue ? resGetString(stringCatalogue, number) : nullptr;
    if (!format) format = kEmpty;
    // The 48 extra units take two numbers and the terminator: a 64-bit long prints as at most 20
    // characters, so two need 40.
    std::vector<xchar> piece(static_cast<size_t>(xcslen(format)) + 48, 0);
    const int32_t n = sxprintf(piece.data(), format, a, b);
    // `text` ends with its terminator, so the piece goes in just before it and leaves its own zero
    // behind. A negative result of sxprintf adds nothing.
    text.insert(text.end() - 1, piece.begin(), piece.begin() + (n > 0 ? n : 0));
}

void appendLineBreak(std::vector<xchar>& text) { text.insert(text.end() - 1, xchar('\n')); }

}  // namespace

// The file name is fetched before the title, so a return of 0 can still leave `file` changed; the
// buffers count only after a return of 1.
int32_t chooseJingle(char* file, xchar* title, int32_t* orientation) {
    TxRequest* request = txAllocRequest(1);
    if (!request) return 0;
    int32_t picked = 0;
    // Any status but 1 counts as a cancel and gives 0 without a log entry.
    if (txRequest(request, 0) == 0 && txGetStatus(request) == 1) {
        if (txGetFileName(request, file, JINGLE_TEXT_SIZE - 1) != 0) {
            logError(kJingleNoFile);
        } else if (txGetImageName(request, title, JINGLE_TEXT_SIZE - 1) != 0) {
            logError(kJingleNoTitle);
        } else {
            if (orientation) *orientation = txGetOrientation(request);
            picked = 1;
        }
    }
    txFreeRequest(request);
    return picked;
}

void showProjectInfo() {
    long all = 0, inShow = 0;
    for (auto* e = static_cast<const Element*>(listFirst(&ElementList)); e;
         e = static_cast<const Element*>(listNext(e))) {
        ++all;
        if (e->inShow == 1) ++inShow;
    }
    // Starts as a lone terminator, because both append helpers insert at end() - 1, which an empty
    // vector does not have.
    std::vector<xchar> text(1, 0);
    appendFormatted(text, kInfoVersion, lumoria2Version(0), lumoria2Version(1));
    appendLineBreak(text);
    appendLineBreak(text);
    appendFormatted(text, kInfoElements, all);
    appendLineBreak(text);
    appendFormatted(text, kInfoInShow, inShow);
    appendLineBreak(text);
    // With 12 elements of which 9 are in the show, this line reports 3.
    appendFormatted(text, kInfoLeftOut, all - inShow);
    appendLineBreak(text);
    TextRequest request = {};
    request.title = stringCatalogue ? resGetString(stringCatalogue, kInfoTitle) : nullptr;
    // Taken after the last append, since an insert can move the vector's memory and leave an
    // earlier pointer dangling.
    request.text = text.data();
    request.style = TEXT_REQUEST_NOTICE;
    vreqTextRequest(&request);
}
