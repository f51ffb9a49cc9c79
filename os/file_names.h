// The names of the program's two files in the folder that keeps them, as
// the Windows program has always called them: the folder choice, the store
// and the start-up all spell them from here.
#pragma once

namespace prt {

// The settings file.
inline constexpr char16_t kIniFileName[] = u"PRTintwise.ini";
// The saved-colour list.
inline constexpr char16_t kListFileName[] = u"PRTintwise.cpr";

}  // namespace prt
