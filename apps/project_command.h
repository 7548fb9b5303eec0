// The tool's developer commands on a host project directory: `project
// create` builds one from a show file, `project show` prints its element
// list, `settings` prints its settings file. They run the plug-in's own
// element creation and settings reader and writer (the tool links the
// plug-in's objects for them) on the stand-in host.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Exit codes: 0 done, 1 the project could not be read or written, 2 a bad
// show file or bad arguments (nothing written then). Messages go to `err`.
int projectCreate(const std::string& showFile, const std::string& dir, FILE* err);
int projectShow(const std::string& dir, FILE* out, FILE* err);
int settingsShow(const std::string& dir, FILE* out, FILE* err);

// `lumoria2 project ...` and `lumoria2 settings ...`, from the arguments after the command.
int runProjectCommand(const std::vector<std::string>& args);
int runSettingsCommand(const std::vector<std::string>& args);
const char* projectCommandUsage();
