// A helper of the window's pad test: the real window platform, as daxo-window runs it, with game
// pads that are SDL virtual joysticks, worked by commands read from standard input, one a line:
//
//   plug                    a new pad is plugged in (it is pad 0, 1, ... in the order plugged)
//   unplug PAD              the pad is pulled out
//   press PAD BUTTON        BUTTON is SDL's name: a, b, x, y, back, start, dpup, dpdown, ...
//   release PAD BUTTON
//   stick PAD X Y           the left stick, -32768..32767 on each axis
//
// Two pads are plugged in at the start. A command waits until the window has taken every pad
// plugged in (a button held while a pad is plugged in is no press, as on a real pad), and wakes
// the window's event wait, so the game sees it at once.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "console/console.h"
#include "platform/window/window_platform.h"
#include "program/run_program.h"

namespace {

// The pads by their number in the order plugged, and the handle that works each.
std::map<int, SDL_Joystick*> pads;
int plugged = 0;

void Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "DAXO test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        std::fprintf(stderr, "pad_window: cannot plug a pad: %s\n", SDL_GetError());
        return;
    }
    pads[plugged++] = SDL_JoystickOpen(device);
}

void Unplug(int pad) {
    const auto found = pads.find(pad);
    if (found == pads.end())
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(found->second);
    SDL_JoystickClose(found->second);
    pads.erase(found);
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == id)
            SDL_JoystickDetachVirtual(device);
    }
}

// Waits until the window has opened every pad as a game controller, for ten seconds at most.
void WaitUntilTaken() {
    for (int tries = 0; tries < 1000; ++tries) {
        bool all = true;
        for (const auto& [pad, joystick] : pads)
            all = all && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick));
        if (all)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Run(const std::string& line) {
    WaitUntilTaken();
    std::istringstream words(line);
    std::string command, name;
    int pad = -1;
    words >> command >> pad;
    SDL_Joystick* joystick = pads.contains(pad) ? pads[pad] : nullptr;
    if (command == "plug") {
        Plug();
    } else if (command == "unplug") {
        Unplug(pad);
    } else if ((command == "press" || command == "release") && joystick && (words >> name)) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        SDL_JoystickSetVirtualButton(joystick, button, command == "press" ? 1 : 0);
    } else if (command == "stick" && joystick) {
        int x = 0, y = 0;
        words >> x >> y;
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    } else {
        std::fprintf(stderr, "pad_window: not understood: %s\n", line.c_str());
    }
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

}  // namespace

int main() {
    auto [platform, error] = WindowPlatform::Open();
    if (!platform) {
        std::fprintf(stderr, "pad_window: %s\n", error.c_str());
        return 1;
    }
    Plug();
    Plug();
    std::thread commands([] {
        std::string line;
        while (std::getline(std::cin, line))
            Run(line);
    });
    commands.detach();
    ProgramOutcome outcome;
    {
        Console con(*platform);
        outcome = RunProgram(con);
        if (outcome.error.empty())
            platform->KeepLastScreen(con.GraphicsScreenBeforeEnd());
    }
    std::_Exit(outcome.exit_status);
}
