// OP_PERFORM: one command line, its %NAME% references expanded, then performed by the
// verb it starts with (ECHO, CREATE, WRITE, CLOSE, DOS, INPUT); any other line does nothing.
#pragma once

namespace vyn::script {

void PerformCommandLine();

// The console texts of the verbs (CREATE shares its texts with file extraction).
inline constexpr char kEchoLine[] = "%s\n";
inline constexpr char kWriteMark[] = ".";
inline constexpr char kCloseMark[] = "\n";
inline constexpr char kTextLine[] = "%s\n";

}  // namespace vyn::script
