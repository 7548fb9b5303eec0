// `lumoria2 edit`. The plug-in keeps its data in <host base>/lumoria2/project<N>,
// N the active project's number plus one; the host's base is a scratch folder
// here, whose project folder is a link to the project being edited, so the
// plug-in reads and writes that project in place.
#include "edit_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "developer_commands.h"
#include "operator.h"
#include "plugin_loader.h"
#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"
#include "standin/standin.h"

namespace fs = std::filesystem;

namespace {

struct EditOptions {
    std::string target;  // a project folder or a show file
    std::string script, screenshots, project;
    bool window = false;
};

// A folder of its own under the system's temporary folder; empty on failure.
std::string makeTempFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Removes a folder when it goes, whatever way the command ends.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

// Runs the developer program beside this tool with `args`; its exit status, or 1
// when it cannot be run.
int runDeveloperProgram(const std::vector<std::string>& args) {
    const std::string program = executableFolder() + kDeveloperProgram;
    std::vector<char*> argv;
    std::vector<std::string> owned = args;
    owned.insert(owned.begin(), program);
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "lumoria2: cannot run %s\n", program.c_str());
        _exit(1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}

// The files the stored element list of a project folder shows that lie outside
// it (a project made from a show file names its pictures where they are).
std::vector<std::string> storedSceneFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // Read from a copy: a list that cannot be read is left where it is for the plug-in to meet.
    ScratchFolder copy{makeTempFolder("lumoria2-scenes-")};
    const fs::path list = fs::path(folder) / standinProjectFileName();
    if (copy.path.empty() || !fs::exists(list, ec) ||
        !fs::copy_file(list, fs::path(copy.path) / standinProjectFileName(), ec))
        return files;
    const fs::path inside = fs::weakly_canonical(folder, ec);
    HostList stored;
    listInit(&stored);
    if (nslReadLumoria2Project(copy.path.c_str(), &stored) == 0)
        for (auto* e = static_cast<const Element*>(listFirst(&stored)); e; e = static_cast<const Element*>(listNext(e))) {
            char file[NSL_PHOTO_PATH_SIZE] = {};
            if (!e->avRecord || nslAVRecordGetPhoto(e->avRecord, file) == 1 || !*file) continue;
            if (fs::weakly_canonical(file, ec).parent_path() == inside) continue;  // a scene of the folder already
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
        }
    nslFreeLumoria2Project(copy.path.c_str(), &stored, 0);
    return files;
}

int readOptions(const std::vector<std::string>& args, EditOptions& o, const EditorRun& run) {
    StandinOutputFormat output = {};
    bool outputGiven = false;
    std::vector<CommandOption> options = {
        textOption("--script", o.script),
        textOption("--screenshots", o.screenshots),
        textOption("--project", o.project),
        {"--window", false, [&](const std::string&) { return o.window = true; }},
        {"--screen", true,
         [](const std::string& size) {
             int wh[2] = {};
             const size_t x = size.find('x');
             if (x == std::string::npos || !readInteger(size.substr(0, x), 320, 8192, wh[0]) ||
                 !readInteger(size.substr(x + 1), 200, 8192, wh[1]))
                 return false;
             standinSetScreenSize(wh[0], wh[1]);
             return true;
         },
         "--screen takes WIDTHxHEIGHT, from 320x200 to 8192x8192"},
        {"--output", true, [&](const std::string& f) { return outputGiven = readOutputFormat(f, output); },
         kOutputFormatRefused},
    };
    options.insert(options.end(), run.options.begin(), run.options.end());
    const std::string operandRefused = run.name + " takes one project folder or show file";
    CommandLineError error;
    if (!readCommandLine(args, options, oneOperand(o.target), operandRefused, error)) {
        if (error.fault == CommandLineError::Fault::UnknownOption)
            std::fprintf(stderr, "lumoria2: unknown option '%s'\n", error.argument.c_str());
        else
            std::fprintf(stderr, "lumoria2: %s\n", error.message.c_str());
        return 2;
    }
    if (o.target.empty()) {
        std::fprintf(stderr, "lumoria2: %s needs a project folder or a show file\n%s", run.name.c_str(), run.usage);
        return 2;
    }
    if (run.check)
        if (const int bad = run.check()) return bad;
    if (outputGiven) standinSetOutputFormat(output);
    std::error_code ec;
    if (!o.screenshots.empty() && !fs::is_directory(o.screenshots, ec) && !fs::create_directories(o.screenshots, ec)) {
        std::fprintf(stderr, "lumoria2: cannot make the screenshot folder %s\n", o.screenshots.c_str());
        return 2;
    }
    if (!o.script.empty() && !standinLoadScript(o.script)) {
        std::fprintf(stderr, "lumoria2: cannot read the script %s\n", o.script.c_str());
        return 2;
    }
    if (o.script.empty() && !o.window && !run.defaultScript.empty()) standinSetScript(run.defaultScript);
    return 0;
}

// The project folder to edit, made from a show file first when one is named, and
// the scene files its elements show from outside it. Exit status 0, else the failure's.
int prepareProject(EditOptions& o, std::string& folder, std::vector<std::string>& scenes) {
    std::error_code ec;
    if (!namesShowFile({o.target})) {
        if (!fs::is_directory(o.target, ec)) {
            std::fprintf(stderr, "lumoria2: %s is no project folder\n", o.target.c_str());
            return 2;
        }
        if (!o.project.empty()) {
            std::fprintf(stderr, "lumoria2: --project is for a show file\n");
            return 2;
        }
        folder = o.target;
        scenes = storedSceneFiles(folder);
        return 0;
    }
    folder = o.project.empty() ? makeTempFolder("lumoria2-edit-") : o.project;
    if (folder.empty()) {
        std::fprintf(stderr, "lumoria2: cannot make a folder for the project\n");
        return 1;
    }
    const int made = runDeveloperProgram({"project", "create", o.target, folder});
    if (made != 0) {
        if (o.project.empty()) fs::remove_all(folder, ec);
        return made;
    }
    std::fprintf(stderr, "lumoria2: editing the project made in %s\n", folder.c_str());
    scenes = storedSceneFiles(folder);
    return 0;
}

}  // namespace

int runEditCommand(const std::vector<std::string>& args, const std::string& pluginPath) {
    return runEditorCommand(args, pluginPath, EditorRun{"edit", editCommandUsage(), {}, {}, {}, {}});
}

int runEditorCommand(const std::vector<std::string>& args, const std::string& pluginPath, const EditorRun& run) {
    EditOptions o;
    if (const int bad = readOptions(args, o, run)) return bad;
    std::string folder;
    std::vector<std::string> sceneFiles;  // beside the folder's own
    if (const int failed = prepareProject(o, folder, sceneFiles)) return failed;

    // The host's base: a scratch folder whose project folder links to the project.
    ScratchFolder base{makeTempFolder("lumoria2-host-")};
    std::error_code ec;
    const int project = 0;
    const fs::path link = fs::path(base.path) / "lumoria2" / ("project" + std::to_string(project + 1));
    bool linked = !base.path.empty() && fs::create_directories(link.parent_path(), ec);
    if (linked) {
        fs::create_directory_symlink(fs::absolute(folder, ec), link, ec);
        linked = !ec;
    }
    if (!linked) {
        std::fprintf(stderr, "lumoria2: cannot prepare the host's folder for %s\n", folder.c_str());
        return 1;
    }
    const std::string baseWithSlash = base.path + "/";
    standinSetBasePath(baseWithSlash.c_str());
    standinSetActiveProject(project);
    // The scenes: the folder's pictures and videos, then those its elements show from elsewhere.
    standinLoadProjectFolder(folder);
    for (const std::string& file : sceneFiles) standinAddSceneFile(file);
    if (!o.screenshots.empty()) standinSetScreenshotFolder(o.screenshots);

    PluginLibrary plugin;
    std::string error;
    if (!loadPlugin(pluginPath, plugin, error) || !standinRegisterOperator(plugin.info, plugin.handle)) {
        std::fprintf(stderr, "lumoria2: %s\n", error.empty() ? "the plug-in names no action entry" : error.c_str());
        unloadPlugin(plugin);
        return 1;
    }
    if (o.window && !standinOpenWindow(0, 0)) {
        std::fprintf(stderr, "lumoria2: no window can be opened here (no display, or no SDL2 in this build)\n");
        unloadPlugin(plugin);
        return 2;
    }
    if (o.window) {
        // Previews and played clips show in the window too.
        standinSetPreviewOutput(StandinPreviewOutput::Window, "");
        standinSetPlayOutput(StandinPreviewOutput::Window, "");
    }
    standinClearLog();
    ActionRecord action = {};
    action.type = ACTION_GUI;
    const int32_t result = plugin.action(&action);
    standinCloseWindow();
    // What the editor left in the host (its storyboard) is taken before the host lets go of it.
    const int after = result == 0 && run.afterEditor ? run.afterEditor() : 0;
    const int scriptErrors = standinScriptErrors(), linesLeft = standinScriptLinesLeft();
    const std::vector<StandinLogEntry> logged = standinLogEntries();
    standinReset();  // the host lets go of its records before the plug-in goes
    unloadPlugin(plugin);
    if (scriptErrors > 0) std::fprintf(stderr, "lumoria2: %d script lines were not understood\n", scriptErrors);
    if (linesLeft > 0) std::fprintf(stderr, "lumoria2: the editor left before %d script lines ran\n", linesLeft);
    if (result == 0) return after;
    std::fprintf(stderr, "lumoria2: the editor failed; codes logged:");
    for (const StandinLogEntry& e : logged) std::fprintf(stderr, " %d", e.code);
    std::fprintf(stderr, "\n");
    for (const StandinLogEntry& e : logged)
        std::fprintf(stderr, "  %d (level %d, %s) %s%s%s\n", e.code, e.level, e.module.c_str(),
                     standinLogText(e.code, e.module).c_str(), e.text.empty() || e.text == " " ? "" : "; ",
                     e.text == " " ? "" : e.text.c_str());
    return 1;
}
