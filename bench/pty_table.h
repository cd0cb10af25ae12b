// The pty driver's table and samples.
#pragma once

#include <cstdio>
#include <string>

#include "scenarios.h"

// The table of the quiet run, with the pacing of the run under load when there was one; the load
// is described in load_text.
void PrintFigures(const Figures& figures, const Figures* loaded, const std::string& load_text,
                  const Options& options);

// Every sample in the order taken, one "series value" per line, for a closer look; the series'
// names start with the prefix.
void WriteSamples(const Figures& figures, const std::string& prefix, std::FILE* file);
