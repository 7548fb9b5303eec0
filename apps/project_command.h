// The tool's developer commands on a host project directory: `project
// create` builds one from a show file, `project show` prints its element
// list, `settings` prints its settings file. They run the plug-in's own
// element creation and settings reader and writer on the stand-in host, in
// the developer program (developer_commands.h), which links the plug-in's
// objects for them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "show_file.h"

struct Element;

// The elements of a show, made by the plug-in's own functions in the
// plug-in's element list (ElementList), as the editor holds a project: photos
// and videos by elementFromScene, collages by collageNew and collageItemNew
// (with the output format taken from the host first). Released with the object.
class ShowElements {
public:
    ShowElements() = default;
    ~ShowElements();
    ShowElements(const ShowElements&) = delete;
    ShowElements& operator=(const ShowElements&) = delete;
    // False with an error naming the show file's key; the list is empty then.
    bool build(const ShowDescription& show, std::string& error);
    // The element of the show's elements[index].
    Element* at(size_t index) const { return made_[index]; }
    size_t size() const { return made_.size(); }

private:
    void release();
    std::vector<Element*> made_;
};

// Reads and checks a show file, its named files included: 0, or 2 with the
// offending key on `err`.
int readShowFile(const std::string& showFile, ShowDescription& show, FILE* err);

// Exit codes: 0 done, 1 the project could not be read or written, 2 a bad
// show file or bad arguments (nothing written then). Messages go to `err`.
// Puts a show file's settings (durations, transitions, jingle) into the
// plug-in's settings over what is there. False when memory is short.
bool applyShowSettings(const ShowDescription& show);
int projectCreate(const std::string& showFile, const std::string& dir, FILE* err);
int projectShow(const std::string& dir, FILE* out, FILE* err);
int settingsShow(const std::string& dir, FILE* out, FILE* err);

// `lumoria2 project ...` and `lumoria2 settings ...`, from the arguments after the command.
int runProjectCommand(const std::vector<std::string>& args);
int runSettingsCommand(const std::vector<std::string>& args);

inline const char* projectCommandUsage() {
    return "  project create SHOW.json DIR\n"
           "                  build a host project directory from a show file (see README)\n"
           "  project show DIR\n"
           "                  print the element list stored in a project directory\n"
           "  settings DIR    print the settings file of a project directory\n";
}
