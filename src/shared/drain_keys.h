// Emptying the keyboard, so that keys piled up meanwhile (auto-repeat above all) never act later.
#pragma once

class Console;

// Polls until the keyboard is empty; the keys so read are thrown away.
void DrainKeys(Console& con);
