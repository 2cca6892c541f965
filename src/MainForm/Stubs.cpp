// Placeholders for members that are still being built; each moves to its own file.
#include "MainForm.h"

#include "Application.h"
#include "ShellUtils.h"

