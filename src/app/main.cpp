// jxstudio's entry point. The application shell's start-up sequence takes over
// here once it exists; until then the program prepares what is built and ends.
int main(int, char**) {
  return 0;
}
