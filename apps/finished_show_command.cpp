// `lumoria2 show` (see finished_show_command.h).
#include "finished_show_command.h"

#include <cstdio>

#include "edit_command.h"
#include "host_nsl.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

// Opens the Finish chooser with its key and builds the show (its second choice).
constexpr char kPressFinish[] = "key 'f'\nkey '2'\n";

}  // namespace

// Fills an EditorRun with two callbacks around the shared editor run: check looks at the outputs
// before a project is made or the plug-in loaded, and afterEditor writes the video once the editor
// has returned 0. The callbacks capture this function's locals by reference, which holds because
// runEditorCommand calls them before it returns.
int runFinishedShowCommand(const std::vector<std::string>& args, const std::string& pluginPath) {
    std::string output, sheet;
    PendingOutput pending, pendingSheet;
    EditorRun run;
    run.name = "show";
    run.usage = finishedShowCommandUsage();
    run.options = {textOption("-o", output), textOption("--contact-sheet", sheet)};
    run.defaultScript = kPressFinish;
    run.check = [&] {
        std::string error;
        if (output.empty()) {
            std::fprintf(stderr, "lumoria2: show needs -o OUT.mp4\n%s", finishedShowCommandUsage());
            return 2;
        }
        if (!checkOutputPath("-o", output, ".mp4", {}, error) ||
            (!sheet.empty() && !checkOutputPath("--contact-sheet", sheet, ".png", {output}, error))) {
            std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
            return 2;
        }
        // Asked before the editor opens, so that no show is built that could not be written; the
        // status is 1 because the options themselves are good.
        if (!standinHasVideo()) {
            std::fprintf(stderr, "lumoria2: this build has no video encoding (FFmpeg's libraries were not found)\n");
            return 1;
        }
        return 0;
    };
    run.afterEditor = [&] {
        const auto board = standinStoryboard();
        if (board.empty()) {
            std::fprintf(stderr, "lumoria2: the editor left without building the show: the storyboard is empty\n");
            return 1;
        }
        std::string reason;
        // The steps run left to right and the first failure ends the chain. Both outputs are
        // opened before the long write, the storyboard goes to the temporary paths, and nothing is
        // committed unless that write succeeded. The sheet's steps are skipped when no sheet was
        // asked for.
        if (!pending.open(output, reason) || (!sheet.empty() && !pendingSheet.open(sheet, reason)) ||
            !standinWriteStoryboard(pending.temporary(), &reason, pendingSheet.temporary()) ||
            !pending.commit(reason) || (!sheet.empty() && !pendingSheet.commit(reason))) {
            std::fprintf(stderr, "lumoria2: %s: %s\n", output.c_str(), reason.c_str());
            return 1;
        }
        int transitions = 0;
        // Each comparison adds 0 or 1, so three scenes of which two name a transition give 2.
        for (const auto& scene : board) transitions += !scene.transition.empty();
        std::printf("%s: %zu scenes, %d transitions, %d frames\n", output.c_str(), board.size(), transitions,
                    nslSBGetLength(0));
        if (!sheet.empty()) std::printf("%s: one frame of every scene and transition\n", sheet.c_str());
        return 0;
    };
    return runEditorCommand(args, pluginPath, run);
}
