// Fatal errors: the log file, the release of every device and the end of the
// program. The program ends by throwing ProgramEnd, which GameMain catches,
// so the entry point returns normally with the exit code.

#include "shell/fatal_error.h"

#include "platform/input.h"
#include "shell/startup.h"
#include "shell/window_input.h"

int programEnding = 0;

namespace {

struct ErrorNameEntry {
    uint32_t code;
    const char* name;
};

const ErrorNameEntry errorNames[] = {
    {0x8876005Fu, "DDERR_INCOMPATIBLEPRIMARY"},
    {0x88760064u, "DDERR_INVALIDCAPS"},
    {0x88760082u, "DDERR_INVALIDOBJECT"},
    {0x80070057u, "DDERR_INVALIDPARAMS"},
    {0x88760091u, "DDERR_INVALIDPIXELFORMAT"},
    {0x887600B4u, "DDERR_NOALPHAHW"},
    {0x887600D4u, "DDERR_NOCOOPERATIVELEVELSET"},
    {0x88760233u, "DDERR_NODIRECTDRAWHW"},
    {0x88760235u, "DDERR_NOEMULATION"},
    {0x887600E1u, "DDERR_NOEXCLUSIVEMODE"},
    {0x887600E6u, "DDERR_NOFLIPHW"},
    {0x8876024Fu, "DDERR_NOMIPMAPHW"},
    {0x88760104u, "DDERR_NOOVERLAYHW"},
    {0x88760154u, "DDERR_NOZBUFFERHW"},
    {0x8007000Eu, "DDERR_OUTOFMEMORY"},
    {0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY"},
    {0x88760234u, "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {0x8876024Eu, "DDERR_UNSUPPORTEDMODE"},
};

}  // namespace

void ErrorName(std::FILE* stream, uint32_t code) {
    for (const ErrorNameEntry& entry : errorNames) {
        if (entry.code == code) {
            std::fputs(entry.name, stream);
            break;
        }
    }
    std::fputs("\r\n", stream);
}

void EndProgram() {
    programEnding = 1;
    ShutDown();
    if (gameWindow != nullptr) {
        // The window procedure sees WM_DESTROY inside this call and runs
        // ShutDown once more, which finds nothing left to release.
        plat::Window* window = gameWindow;
        gameWindow = nullptr;
        plat::DestroyGameWindow(window);
    }
    plat::PostQuitMessage(0);
    throw ProgramEnd{0};
}

void FatalError(const char* message) {
    std::FILE* log = std::fopen("error.log", "w");
    if (log != nullptr) {
        std::fputs(message, log);
        std::fclose(log);
    }
    EndProgram();
}

void ResetFatalErrorState() { programEnding = 0; }
