// A shared library of the program's own kind for the loader tests: one entry
// point with a known answer.
extern "C" __attribute__((visibility("default"))) int JxTestModuleAnswer() { return 42; }
