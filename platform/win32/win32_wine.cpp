/*
 * Caches one probe of ntdll's exports and combines it with a process-wide switch.
 */
#include "platform/win32/win32_wine.h"

#include <windows.h>

namespace prt::win32 {

namespace {

bool repairsOn = true;

}  // namespace

bool UnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

bool WineRepairs() { return repairsOn && UnderWine(); }

// Passing true outside Wine still leaves WineRepairs() false.
void SetWineRepairsForTest(bool on) { repairsOn = on; }

}  // namespace prt::win32
