// The Windows Media proxy library: the program loads it at start-up and
// frees it at shut-down, and calls nothing in it.
