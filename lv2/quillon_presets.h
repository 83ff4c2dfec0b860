// Quillon's presets: the programs of its bank, with each value written as the port value
// that maps back onto exactly the value in the bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "turtle_writer.h"

// The bank's programs as presets, in bank order. Empty, with `error` saying why, when a
// program lacks one of the five values or a value has no port value that maps onto it.
std::vector<Preset> quillonPresets(const uint8_t* bank, size_t size, std::string& error);
