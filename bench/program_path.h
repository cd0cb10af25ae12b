// Where the benchmark's helper programs are: built beside the benchmark that starts them.
#pragma once

#include <string>

// The path of the program of that name in the folder of the running program; the name alone
// when that folder cannot be read.
std::string BesideThisProgram(const std::string& name);
