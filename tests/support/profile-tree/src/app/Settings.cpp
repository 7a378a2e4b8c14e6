// GetProfileInt("Video", "Mentioned", 0) in a comment is no call.
/* Nor is WriteProfileString("a", "b", "c") in a block comment. */
const char* kText = "GetProfileString(\"in a string\")";
int Read() {
  int a = GetProfileInt("Video", "KeepAspRatioForVideoMonitor", 0);
  int b = app->GetProfileInt("Settings", "PreviewPages", 0);
  int c = GetPrivateProfileInt("Video", "VEFlags", 0, nullptr);
  int d = GetPrivateProfileInt("Video", "VEFlags", 0, "WIN.INI");
  int e = GetPrivateProfileInt("Video", "VEFlags", 0, profile.IniPath().c_str());
  int f = ReadProgramIniInt("Video", "VEFlags", 0);
  return a + b + c + d + e + f;
}
