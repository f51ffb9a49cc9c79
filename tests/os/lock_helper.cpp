// Spawned by the instance-lock tests: waits for one byte on its input (so
// that all copies try at once), tries the lock of the folder in argv[1] and
// prints 1 (held) or 0. Mode "hold" keeps the lock until its input ends;
// mode "vanish" ends the process at once without releasing anything, as a
// crash would.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/colour.h"
#include "os/os.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::string mode = argv[2];
    int c = std::getchar();
    if (c == EOF) return 3;
    auto lock = prt::os::AcquireInstanceLock(prt::FromUtf8(argv[1]));
    std::printf("%d\n", lock ? 1 : 0);
    std::fflush(stdout);
    if (mode == "vanish") {
        lock.release();  // never destroyed: the system alone must drop it
        std::_Exit(0);
    }
    while (std::getchar() != EOF) {
    }
    return 0;
}
