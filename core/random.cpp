/*
 * Each draw adds a fixed odd step to the state and mixes a copy of the sum into the output.
 */
#include "core/random.h"

#include <cstring>

namespace veloria {
namespace {

// SplitMix64: a full-period 64-bit generator with well-mixed output.
std::uint64_t Step(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Randomizer::Seed(double seed) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  state_ ^= bits;
  Step(state_);
}

// Keeps the top 53 bits, a double's precision, so the largest result is 1 - 2^-53.
double Randomizer::Next() { return static_cast<double>(Step(state_) >> 11) * 0x1.0p-53; }

}  // namespace veloria
