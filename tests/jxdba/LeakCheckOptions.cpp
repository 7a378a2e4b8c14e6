// The database engine's threads leave thread-local blocks behind that the
// leak checker's tracer cannot read at the end of the run (it crashes on
// them), so this test program's leak check leaves thread-local storage out;
// the system libraries' blocks that only it held are passed over in
// scripts/sanitizers/lsan.supp.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
