// Wine, told apart once at start: the repairs of what Wine does otherwise
// than Windows run only under Wine, so that a Windows machine gets plain
// Win32 behaviour.
#pragma once

namespace prt::win32 {

// Under Wine (ntdll exports wine_get_version), asked once; the toolkit asks
// at its construction.
bool UnderWine();

// Whether the Wine repairs run: under Wine, unless a test has turned them
// off to show what each is for.
bool WineRepairs();

// Test hook: turns the Wine repairs off (or on again) for the process.
void SetWineRepairsForTest(bool on);

}  // namespace prt::win32
