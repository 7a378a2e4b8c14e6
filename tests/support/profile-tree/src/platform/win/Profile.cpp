// The platform layer itself may use the user-wide profile.
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT value) { return GetPrivateProfileInt(section, key, value, nullptr); }
