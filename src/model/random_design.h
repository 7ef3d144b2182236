#pragma once

#include "platform/color.h"

#include <array>

class TPropGridModel;

// The hidden random design commands. They draw from the program's random source and leave seeding
// to the caller (the commands seed from the clock, tests with a fixed seed).

// The colours the random fill draws from, as $00BBGGRR values.
const std::array<TColor, 52> &RandomColorTable();

// Glass depth, fill colours and gradient direction drawn at random into the base rows; the mouse-over
// gradient gets the same direction and the two colours the other way round.
void RandomButtonFill(TPropGridModel &base);
// Shape, shadow direction, shadow style and corner rounding drawn at random, then RandomButtonFill.
void RandomButtonDesign(TPropGridModel &base);
