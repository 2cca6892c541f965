#pragma once
#include <string>

// Text for whoever started the program: into the pipe or file its standard output is (the
// console companion's pipe), else in a box, as from a shortcut or the Run box.
void Say(const std::wstring& text, bool isError);
