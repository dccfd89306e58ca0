// The groups of the table of whole runs, one function each, and what their packages share:
// the stamp every file gets, the destination C:\APP\, a package of lines to perform.
#pragma once

#include <string>
#include <vector>

#include "whole_run_cases.h"

namespace vyn::testing {

inline const uint16_t kTime = DosTime(12, 30, 0);
inline const uint16_t kDate = DosDate(1994, 6, 15);
long StampSeconds();  // kDate kTime as seconds since the epoch
// `data` compressed by `method` into one block.
Block Encoded(const std::string& data, int method);

// The usage that /? shows, for a program started as `name`.
std::string UsageAs(const std::string& name);
// SET_DRIVE C:, SET_PATH \APP\, MAKE_DIR.
PackageWriter Destination();
// One OP_PERFORM for each line.
PackageWriter Lines(const std::vector<std::string>& lines);
// An ECHO line that shows every destination variable, absent ones as their %NAME%.
inline constexpr char kShowDestination[] =
    "ECHO dsk=%IDDSK% dir=%IDDIR% dir_=%IDDIR_% id=%ID% id_=%ID_%";

// What a SET command lists before the installer's own variables: the run's environment
// on Linux, DOSBox's own on DOS.
inline constexpr char kLinuxVariables[] = "PATH=/usr/bin:/bin\nTZ=UTC\nLANG=C\n";
inline constexpr char kDosBoxVariables[] =
    "PATH=Z:\\\r\nCOMSPEC=Z:\\COMMAND.COM\r\nBLASTER=A220 I7 D1 H5 T6\r\n";
inline constexpr char kOwnEnvironment[] =
    "DOS's environment holds DOSBox's own COMSPEC, PATH and BLASTER besides the installer's "
    "variables, where Linux holds the run's PATH, TZ and LANG";

// Under Wine a SET command lists Wine's whole environment: the computer's name, its
// processors, the user's folders, which differ from machine to machine.
inline constexpr char kWineEnvironment[] =
    "Windows' environment holds Wine's computer name, processors and user folders besides "
    "the installer's variables, which differ from machine to machine";
// Wine run without a terminal gives the program no console at all.
inline constexpr char kConsoleUnderWine[] =
    "under Wine without a terminal the program has no console: CON is then standard output, "
    "its bytes unchanged (on Windows a console program always has one)";

std::vector<WholeRunCase> CoreCases();
std::vector<WholeRunCase> RunLoopCases();
std::vector<WholeRunCase> QuestionCases();
std::vector<WholeRunCase> ListingCases();
std::vector<WholeRunCase> VariableCases();
std::vector<WholeRunCase> ExtractionCases();
std::vector<WholeRunCase> CommandLineCases();
std::vector<WholeRunCase> DosCommandCases();
std::vector<WholeRunCase> HostOnlyCases();
std::vector<WholeRunCase> KeyboardCases();
std::vector<WholeRunCase> FailingMachineCases();
std::vector<WholeRunCase> DestinationSwitchCases();
std::vector<WholeRunCase> FreeSpaceCases();
std::vector<WholeRunCase> ConsoleTextCases();
std::vector<WholeRunCase> UninstallCases();

}  // namespace vyn::testing
