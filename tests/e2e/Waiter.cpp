// Stands for the work a user waits on: runs until it is ended.
#include <windows.h>

int wmain() {
    Sleep(INFINITE);
    return 0;
}
