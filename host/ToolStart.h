#pragma once

#include <QStringList>

// Start-up of the demo host and the command-line tools, before any Qt
// application object exists.
namespace ToolStart
{
// The command line as the application object would give it.
QStringList arguments(int argc, char **argv);

// Without a desktop session XDG_RUNTIME_DIR is unset, and every GUI
// application then warns on standard error that it falls back to a private
// folder in the temporary directory (and leaves it there). Makes a folder of
// the process's own (owner only) and names it beforehand, so that a tool
// prints only what the user asked for; it goes when the program ends.
void provideRuntimeDir();
}
